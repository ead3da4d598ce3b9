#pragma once
// PassTimer: how long the GPU (or the software rasteriser) spends on each pass of a frame, from GL
// timestamp queries read a few frames late, so that reading never waits on the GPU.
//
// Per frame: BeginFrame(); Begin(pass) before each run of draws of one pass (a timestamp that ends
// the run before it; a pass may come back several times, the transparent queue alternates meshes,
// particles and labels, and its runs add up); End() after the last; EndFrame(). A pass's time is
// from its timestamp to the next one, so the passes of a frame add up to the time from the frame's
// first draw to its last pixel. A frame's times arrive when its queries are done (a few frames
// later): HasNew() says so for the frame in which they arrive, Latest() holds them, and a pass that
// drew nothing reads 0.
//
// Tiled rasterisers (Mesa's llvmpipe; most phone GPUs too) draw a whole frame tile by tile, so the
// commands of all passes interleave in time and a timestamp between two passes tells nothing. With
// `isolatePasses` each timestamp is followed by a glFlush, which hands the passes to the rasteriser
// one after the other so that each timestamp ends its own pass. That costs llvmpipe about 15 % of
// the frame (measured on the game scene at 540 x 1170, 2 threads): the lost overlap of the CPU's
// vertex work with the rasteriser's pixels, and a start and end of every tile per pass. So an
// isolating timer measures one frame in `sampleEvery`, which keeps the cost near 2 % and gives
// the pass figures of every eighth frame, plenty for medians and percentiles over a run.
// Nothing is measured (Available() false) where the context has no timer queries (OpenGL ES
// without GL_EXT_disjoint_timer_query).
//
// Needs a current GL context from Init to destruction; main thread only.

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// The passes of a frame, in drawing order (Renderer.h describes each). ScaleUp is the copy of the
/// scene into the window's framebuffer: scaled up at a render scale below 1, resolved with MSAA.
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
  /// The query sets in flight: a measured frame's times are read up to this many measured frames
  /// later (as soon as they are done).
  static constexpr size_t kFramesInFlight = 4;

  PassTimer() = default;
  ~PassTimer();
  PassTimer(const PassTimer&) = delete;
  PassTimer& operator=(const PassTimer&) = delete;

  /// Looks for timer queries in the current context. `isolatePasses`: flush after each timestamp;
  /// `sampleEvery`: measure one frame in that many [Limit: >= 1] (see above).
  void Init(bool isolatePasses, int sampleEvery);
  bool Available() const { return available_; }
  bool IsolatesPasses() const { return isolate_; }

  void BeginFrame();
  /// Starts timing a run of `pass`, ending the run before it; nothing when that run is `pass` too.
  void Begin(RenderPass pass);
  void End();
  void EndFrame();

  /// Whether the frame begun last brought the times of an earlier frame (then in Latest()).
  bool HasNew() const { return hasNew_; }
  const PassTimes& Latest() const { return latest_; }

 private:
  struct Slot {
    std::vector<GLuint> queries;     // grown on demand, reused
    std::vector<RenderPass> passes;  // passes[i]: the pass that starts at queries[i] (Count: none)
    size_t used = 0;
    bool pending = false;  // holds queries whose results have not been read
  };
  /// Reads the slot's results into latest_ when they are all done; false when not yet.
  bool Collect(Slot& slot);
  /// Records a timestamp that ends the run before it and starts a run of `pass` (Count: none).
  void Mark(RenderPass pass);

  bool available_ = false;
  bool isolate_ = false;
  int sampleEvery_ = 1;
  bool measuring_ = false;                   // this frame is timed
  RenderPass openPass_ = RenderPass::Count;  // the pass of the run being timed; Count: none
  std::array<Slot, kFramesInFlight> slots_;
  size_t current_ = 0;
  uint64_t frames_ = 0;
  uint64_t measured_ = 0;
  bool hasNew_ = false;
  PassTimes latest_{};
};

}  // namespace engine
