#pragma once
// PassTimer: how long the GPU (or the software rasteriser) spends on each pass of a frame, from GL
// timer queries (GL_TIME_ELAPSED), read a few frames late so that reading never waits on the GPU.
//
// Per frame: BeginFrame(); then Begin(pass) before each run of draws of one pass (it ends the run
// before it, so a pass may appear several times: the transparent queue alternates meshes, particles
// and labels); End() after the last; EndFrame(). The times of a frame become available
// kFramesInFlight frames later (Latest()); a pass that drew nothing that frame reads 0.
//
// Tiled rasterisers (Mesa's llvmpipe, most phone GPUs) draw a whole frame tile by tile, so the
// commands of all passes interleave in time and a query around one pass would measure nearly the
// whole frame. With `isolatePasses` on (the default on software GL; see Renderer.h) each query is
// preceded by a glFlush, which hands the passes to the rasteriser one after the other, so each query
// times its own pass; that costs an extra load and store of the tiles per pass (about 0.1 ms each
// at 540 x 1170 on llvmpipe). Nothing is measured (Available() false) where the context has no
// timer queries (OpenGL ES without GL_EXT_disjoint_timer_query).
//
// Needs a current GL context from Init to destruction; main thread only.

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// The passes of a frame, in drawing order (Renderer.h describes each).
enum class RenderPass : uint8_t {
  SkyAndClear,
  OpaqueMeshes,
  Water,
  BlobShadows,
  TransparentMeshes,
  Particles,
  Labels,
  ScaleUp,
  Overlay,
  Count
};
inline constexpr size_t kRenderPassCount = static_cast<size_t>(RenderPass::Count);

/// Short names for tables: "sky/clear", "opaque meshes", "water", "blob shadows", "transparent",
/// "particles", "labels", "scale up", "UI overlay".
const char* RenderPassName(RenderPass pass);

/// Milliseconds per pass, indexed by RenderPass.
using PassTimes = std::array<float, kRenderPassCount>;

class PassTimer {
 public:
  /// Frames between drawing a frame and reading its times.
  static constexpr size_t kFramesInFlight = 4;

  PassTimer() = default;
  ~PassTimer();
  PassTimer(const PassTimer&) = delete;
  PassTimer& operator=(const PassTimer&) = delete;

  /// Looks for timer queries in the current context. `isolatePasses`: flush before each query (see
  /// above).
  void Init(bool isolatePasses);
  bool Available() const { return available_; }
  bool IsolatesPasses() const { return isolate_; }

  void BeginFrame();
  /// Starts timing a run of `pass`, ending the run before it; nothing when that run is `pass` too.
  void Begin(RenderPass pass);
  void End();
  void EndFrame();

  /// The times of the latest frame whose results have arrived; false before the first one.
  bool HasLatest() const { return hasLatest_; }
  const PassTimes& Latest() const { return latest_; }

 private:
  struct Slot {
    std::vector<GLuint> queries;  // grown on demand, reused every kFramesInFlight frames
    std::vector<RenderPass> passes;
    size_t used = 0;
    bool pending = false;  // holds queries whose results have not been read
  };
  void Collect(Slot& slot);
  /// Records a timestamp that ends the run before it and starts a run of `pass` (Count: none).
  void Mark(RenderPass pass);

  bool available_ = false;
  bool isolate_ = false;
  RenderPass openPass_ = RenderPass::Count;  // the pass of the run being timed; Count: none
  std::array<Slot, kFramesInFlight> slots_;
  size_t current_ = 0;
  uint64_t frames_ = 0;
  bool hasLatest_ = false;
  PassTimes latest_{};
};

}  // namespace engine
