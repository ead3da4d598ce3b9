/*
 * Draws the scene offscreen when it is multisampled or smaller than the window, and copies the
 * result to the window. Begin rebuilds the buffers if a size changed and binds the framebuffer to
 * draw into; Resolve, called after drawing, copies the multisampled image to the scaled one and
 * that one to the window, skipping a stage that has no framebuffer. A handle of 0 means both "not
 * made" and "the window", so when a stage cannot be made, drawing falls through to the next. The
 * GL context must be current throughout, also on destruction.
 */
#include "engine/render/FrameTarget.h"

#include <spdlog/spdlog.h>
#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// OpenGL ES resolves a multisampled image only into a framebuffer of the same format, and a
// window's framebuffer often has no alpha channel: the scene's colour buffers match the window's.
GLenum WindowColorFormat() {
  while (glGetError() != GL_NO_ERROR) {
  }  // start from a clean error state: the callers' checks must see only their own errors
  GLint alphaBits = 8;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Desktop GL and OpenGL ES name the window's back buffer differently; the wrong name raises an
  // error and leaves the alpha size unknown.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, epoxy_is_desktop_gl() ? GL_BACK_LEFT : GL_BACK,
                                        GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
  if (glGetError() != GL_NO_ERROR) alphaBits = 8;
  return alphaBits > 0 ? GL_RGBA8 : GL_RGB8;
}

GLuint MakeRenderbuffer(int samples, GLenum format, glm::ivec2 size) {
  GLuint rb = 0;
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  if (samples > 1)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return rb;
}

// Zeroes the caller's handle, so destroying twice, or after a half-finished creation, does nothing
// the second time.
void DeleteRenderbuffer(GLuint& rb) {
  if (rb) glDeleteRenderbuffers(1, &rb);
  rb = 0;
}

}  // namespace

GLenum FrameTarget::ScaleUpFilter(glm::ivec2 sceneSize, glm::ivec2 windowSize) {
  // Nearest suits only one whole factor on both axes: 960x540 to 1920x1080 is 2 and 2, while
  // 1280x720 leaves a remainder of 640 and gets linear. Neither side of sceneSize may be 0, as it
  // is the divisor.
  const bool whole = windowSize.x % sceneSize.x == 0 && windowSize.y % sceneSize.y == 0 &&
                     windowSize.x / sceneSize.x == windowSize.y / sceneSize.y;
  return whole ? GL_NEAREST : GL_LINEAR;
}

FrameTarget::~FrameTarget() {
  DestroyMultisampled();
  DestroyScaled();
}

void FrameTarget::DestroyMultisampled() {
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  msFbo_ = 0;
  DeleteRenderbuffer(msColor_);
  DeleteRenderbuffer(msDepth_);
}

void FrameTarget::DestroyScaled() {
  if (scaledFbo_) glDeleteFramebuffers(1, &scaledFbo_);
  scaledFbo_ = 0;
  DeleteRenderbuffer(scaledColor_);
  DeleteRenderbuffer(scaledDepth_);
}

// Needs scaledFbo_ in its final state, because the trial resolve targets it. On failure msFbo_
// stays 0 and msaaDisabled_ keeps Rebuild from trying again.
void FrameTarget::CreateMultisampled(glm::ivec2 size) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  if (maxSamples < 2) {
    msaaDisabled_ = true;
    fallbackReason_ = "the driver offers no multisampling (GL_MAX_SAMPLES " + std::to_string(maxSamples) + ")";
    spdlog::warn("FrameTarget: {}; drawing without antialiasing", fallbackReason_);
    return;
  }
  // A request above the driver's limit is lowered, not refused: 8 with a limit of 4 gives 4.
  samples_ = std::min(requested_, static_cast<int>(maxSamples));
  const GLenum colorFormat = WindowColorFormat();

  msColor_ = MakeRenderbuffer(samples_, colorFormat, size);
  msDepth_ = MakeRenderbuffer(samples_, GL_DEPTH24_STENCIL8, size);
  glGenFramebuffers(1, &msFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) {
    // One trial resolve: drivers refuse some format pairs only when asked to copy.
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaledFbo_);
    // With no scaled framebuffer the target is 0, so the trial runs against the window itself,
    // whose size Rebuild has then passed as size.
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // WindowColorFormat emptied the error queue, so an error found here comes from the allocation,
  // attachment or trial copy above.
  const GLenum error = glGetError();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE || error != GL_NO_ERROR) {
    DestroyMultisampled();
    msaaDisabled_ = true;
    fallbackReason_ =
        status != GL_FRAMEBUFFER_COMPLETE
            ? fmt::format("the {}x multisampled framebuffer is incomplete (status 0x{:x})", samples_, status)
            : fmt::format("the {}x multisampled image cannot be resolved into the window (GL error 0x{:x})", samples_,
                          error);
    spdlog::warn("FrameTarget: {}; drawing without antialiasing", fallbackReason_);
    return;
  }
  spdlog::debug("FrameTarget: {}x MSAA at {}x{}", samples_, size.x, size.y);
}

void FrameTarget::CreateScaled(glm::ivec2 size) {
  // Its own depth buffer goes with it for drawing into it directly; with MSAA the scene is drawn
  // into the multisampled framebuffer and only the colour is resolved into this one.
  scaledColor_ = MakeRenderbuffer(1, WindowColorFormat(), size);
  scaledDepth_ = MakeRenderbuffer(1, GL_DEPTH24_STENCIL8, size);
  glGenFramebuffers(1, &scaledFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, scaledDepth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  const GLenum error = glGetError();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE || error != GL_NO_ERROR) {
    // Leaves scaledFbo_ at 0, which is how Rebuild learns that scaling failed.
    DestroyScaled();
    scalingDisabled_ = true;
    spdlog::warn(
        "FrameTarget: the {}x{} scene framebuffer cannot be made (status 0x{:x}, GL error 0x{:x}); drawing "
        "the scene at full size",
        size.x, size.y, status, error);
    return;
  }
  spdlog::debug("FrameTarget: the scene is drawn at {}x{} and scaled up", size.x, size.y);
}

// The scaled target comes first: CreateMultisampled resolves into it and must match its size, or
// the window's if scaling failed.
void FrameTarget::Rebuild(glm::ivec2 windowSize, glm::ivec2 sceneSize) {
  DestroyMultisampled();
  DestroyScaled();
  if (sceneSize != windowSize) {
    CreateScaled(sceneSize);
    if (!scaledFbo_) sceneSize = windowSize;  // drawing smaller gave up: full size
  }
  if (!msaaDisabled_) CreateMultisampled(sceneSize);
  builtWindow_ = windowSize;
  sceneSize_ = sceneSize;
}

void FrameTarget::Begin(glm::ivec2 windowSize, float renderScale) {
  const float scale = scalingDisabled_ ? 1.0f : std::clamp(renderScale, 0.01f, 1.0f);
  // 1280x720 at 0.75 gives 960x540. Rounding can reach 0 for a tiny or empty window, hence the
  // floor of 1 pixel per side.
  const glm::ivec2 wanted = glm::max(glm::ivec2(glm::round(glm::vec2(windowSize) * scale)), glm::ivec2(1));
  // Compares with the last request, so an unchanged frame allocates nothing and only binds.
  if (windowSize != builtWindow_ || wanted != wantedScene_) {
    wantedScene_ = wanted;
    Rebuild(windowSize, wanted);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : scaledFbo_);
}

void FrameTarget::Resolve() {
  const glm::ivec2 s = sceneSize_, w = builtWindow_;
  if (msFbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaledFbo_);  // 0, the window, at full size
    // Source and target rectangles are equal because OpenGL ES does not scale while resolving
    // samples; scaling is left to the second copy. Only colour is copied, so the scene's depth
    // stays behind in the offscreen buffer.
    glBlitFramebuffer(0, 0, s.x, s.y, 0, 0, s.x, s.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (scaledFbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, s.x, s.y, 0, 0, w.x, w.y, GL_COLOR_BUFFER_BIT, ScaleUpFilter(s, w));
  }
  // Whatever is drawn after this goes straight to the window at full size.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
