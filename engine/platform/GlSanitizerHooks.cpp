// Leak reports of the system's GL stack in AddressSanitizer builds.
//
// Mesa's software rasteriser and the libraries around it keep a few allocations for the life of
// the process, and the driver is unloaded before the leak check runs, so the report cannot even
// name it. This file pins the driver libraries in memory (RTLD_NODELETE) so their frames stay
// readable, and suppresses leaks that come from inside them. Leaks from our own code still fail.
//
// Not part of engine_platform itself: executables that open a GL window in sanitizer builds (tests,
// the render demo, the game) link the object library engine_platform_gl_sanitizer_hooks. Without
// AddressSanitizer the file compiles to nothing.

#if defined(__SANITIZE_ADDRESS__)

#include <dlfcn.h>

#include <initializer_list>

namespace {

struct PinGlDrivers {
  PinGlDrivers() {
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                            "libLLVM-15.so.1", "libgallium_dri.so"}) {
      dlopen(lib, RTLD_LAZY | RTLD_NODELETE);  // absent libraries are simply skipped
    }
  }
} pinGlDrivers;

}  // namespace

// The leak check's tracer reads the dynamic TLS blocks it saw handed out by __tls_get_addr. With
// Mesa's drivers loaded its record of one block can be garbage ("DTLS 14 at 0x1a71-0x1800002b73"
// under LSAN_OPTIONS=verbosity=2), and the tracer then dies at exit with "Tracer caught signal 11"
// and fails the run. Whether it happens depends on the executable's layout and on its parent
// process; it was seen on the game's showcase window run. Not intercepting __tls_get_addr leaves
// those blocks out of the scan: what only they point at is the drivers', suppressed below anyway.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libLLVM\n"
         "leak:libglapi.so\n"
         "leak:libSDL2\n"
         "leak:libX11.so\n"
         "leak:libdbus-1.so\n";
}

#endif  // __SANITIZE_ADDRESS__
