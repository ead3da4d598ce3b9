#pragma once
// FrameTarget: the multisampled framebuffer the 3D scene is drawn into, resolved into the window's
// framebuffer at the end of the frame (4x MSAA by default).
//
// Falls back cleanly to drawing straight into the window's framebuffer (no antialiasing of the 3D
// scene) when the driver offers too few samples or the framebuffer cannot be completed; the reason is
// logged once. Needs a current GL context.

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include <string>

namespace engine {

class FrameTarget {
 public:
  explicit FrameTarget(int requestedSamples) : requested_(requestedSamples) {}
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  /// Binds the framebuffer to draw this frame into, (re)creating it when the size changed.
  void Begin(glm::ivec2 size);
  /// Copies the multisampled image into the window's framebuffer and binds that (no-op without MSAA).
  void Resolve();

  bool Multisampled() const { return fbo_ != 0; }
  int Samples() const { return fbo_ ? samples_ : 0; }
  /// Why there is no multisampling (empty when there is, or when none was asked for).
  const std::string& FallbackReason() const { return fallbackReason_; }

 private:
  void Create(glm::ivec2 size);
  void Destroy();

  int requested_ = 4;
  int samples_ = 0;
  bool disabled_ = false;  // gave up on MSAA for good
  glm::ivec2 size_{0};
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  std::string fallbackReason_;
};

}  // namespace engine
