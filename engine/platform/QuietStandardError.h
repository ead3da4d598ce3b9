#pragma once
// QuietStandardError: points the process's standard error at /dev/null while it lives.
//
// System libraries print their own failures straight to standard error while the engine probes
// them: libwayland's "XDG_RUNTIME_DIR is invalid or not set" when SDL looks for a display, ALSA's
// "ALSA lib ... Unknown PCM default" when OpenAL Soft looks for a sound card. The engine reports
// what matters in one sentence of its own, so around such probes these lines are held back (the
// game's --verbose lets them through). Header-only and POSIX-only, so any engine library can use
// it without linking the platform layer.
//
// Use it on the main thread around a short call, when nothing else is writing: anything written to
// standard error meanwhile, by any thread, is lost.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

class QuietStandardError {
 public:
  /// Silences standard error when `quiet`; does nothing otherwise.
  explicit QuietStandardError(bool quiet) {
    if (!quiet) return;
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && (null < 0 || dup2(null, STDERR_FILENO) < 0)) {
      close(saved_);
      saved_ = -1;
    }
    if (null >= 0) close(null);
  }
  /// Restores standard error.
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;  // the real standard error while silenced
};

}  // namespace engine
