#include "engine/render/FrameTarget.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

FrameTarget::~FrameTarget() { Destroy(); }

void FrameTarget::Destroy() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
}

void FrameTarget::Create(glm::ivec2 size) {
  Destroy();
  size_ = size;
  if (requested_ <= 1) {
    disabled_ = true;
    return;
  }
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  if (maxSamples < 2) {
    disabled_ = true;
    fallbackReason_ = "the driver offers no multisampling (GL_MAX_SAMPLES " + std::to_string(maxSamples) + ")";
    spdlog::warn("FrameTarget: {}; drawing without antialiasing", fallbackReason_);
    return;
  }
  samples_ = std::min(requested_, static_cast<int>(maxSamples));
  while (glGetError() != GL_NO_ERROR) {
  }  // start from a clean error state: the checks below must see only this setup's errors

  // OpenGL ES resolves a multisampled image only into a framebuffer of the same format, and a
  // window's framebuffer often has no alpha channel: match it.
  GLint alphaBits = 8;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, epoxy_is_desktop_gl() ? GL_BACK_LEFT : GL_BACK,
                                        GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
  if (glGetError() != GL_NO_ERROR) alphaBits = 8;
  const GLenum colorFormat = alphaBits > 0 ? GL_RGBA8 : GL_RGB8;

  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, colorFormat, size.x, size.y);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) {
    // One trial resolve: drivers refuse some format pairs only when asked to copy.
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  const GLenum error = glGetError();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE || error != GL_NO_ERROR) {
    Destroy();
    disabled_ = true;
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

void FrameTarget::Begin(glm::ivec2 size) {
  if (!disabled_ && (fbo_ == 0 || size != size_)) Create(size);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void FrameTarget::Resolve() {
  if (!fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
