#pragma once
// FrameTarget: where the 3D scene is drawn, and how it reaches the window's framebuffer.
//
// The scene is drawn at the render scale's fraction of the window's size (SceneSize) and, when
// asked for, with multisampling (4x MSAA by default). Depending on those two:
//   full size, no MSAA     straight into the window's framebuffer (nothing to copy);
//   full size, MSAA        into a multisampled framebuffer, resolved into the window's;
//   smaller, no MSAA       into a smaller framebuffer, scaled up into the window's (bilinear);
//   smaller, MSAA          into a smaller multisampled one, resolved into the smaller one, scaled up.
// Resolve() does the copies and leaves the window's framebuffer bound, full size, for the UI
// overlay, which is always drawn at the window's own resolution.
//
// Scaling up is a blit (ScaleUpFilter): at a whole ratio (the window 2 or 3 times the scene each
// way) every scene pixel becomes a square block of window pixels, otherwise bilinear filtering
// smooths the uneven steps. Pixel blocks also cost less: into a 540 x 1170 window on llvmpipe with
// 2 threads, scaling 270 x 585 up took 2.0-2.9 ms a frame with blocks and 3.6-3.8 ms bilinear
// (presenting the frame, for scale, 0.3-0.5 ms).
//
// Falls back cleanly, with the reason logged once: to no antialiasing when the driver offers too
// few samples or the multisampled framebuffer cannot be completed or resolved, and to full size
// when the smaller framebuffer cannot be made. Needs a current GL context.

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include <string>

namespace engine {

class FrameTarget {
 public:
  explicit FrameTarget(int requestedSamples) : requested_(requestedSamples), msaaDisabled_(requestedSamples <= 1) {}
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  /// Binds the framebuffer to draw this frame's scene into, (re)creating what is needed when the
  /// window's size or the render scale changed. `renderScale` [Limit: > 0 .. 1].
  void Begin(glm::ivec2 windowSize, float renderScale);
  /// The size the scene is drawn at this frame [Units: pixels]: round(windowSize * renderScale),
  /// at least 1 x 1.
  glm::ivec2 SceneSize() const { return sceneSize_; }
  /// Copies the scene into the window's framebuffer (resolving and scaling up as needed) and binds
  /// the window's framebuffer.
  void Resolve();

  bool Multisampled() const { return msFbo_ != 0; }
  int Samples() const { return msFbo_ ? samples_ : 0; }
  /// Whether the scene is drawn smaller than the window and scaled up.
  bool Scaled() const { return scaledFbo_ != 0; }
  /// How a scene of `sceneSize` is scaled up to `windowSize`: GL_NEAREST at the same whole ratio
  /// both ways, else GL_LINEAR.
  static GLenum ScaleUpFilter(glm::ivec2 sceneSize, glm::ivec2 windowSize);
  /// Why there is no multisampling (empty when there is, or when none was asked for).
  const std::string& FallbackReason() const { return fallbackReason_; }

 private:
  /// Makes the framebuffers for a scene of `sceneSize` in a window of `windowSize`.
  void Rebuild(glm::ivec2 windowSize, glm::ivec2 sceneSize);
  void CreateMultisampled(glm::ivec2 size);
  void CreateScaled(glm::ivec2 size);
  void DestroyMultisampled();
  void DestroyScaled();

  int requested_ = 4;
  int samples_ = 0;
  bool msaaDisabled_ = false;     // none asked for, or gave up on it for good
  bool scalingDisabled_ = false;  // gave up on drawing smaller for good
  glm::ivec2 builtWindow_{0};     // the window size the framebuffers were made for
  glm::ivec2 wantedScene_{0};     // the scene size asked for then
  glm::ivec2 sceneSize_{0};       // the scene size drawn at
  GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  GLuint scaledFbo_ = 0, scaledColor_ = 0, scaledDepth_ = 0;
  std::string fallbackReason_;
};

}  // namespace engine
