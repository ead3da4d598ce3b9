#include "engine/render/PassTimer.h"

namespace engine {

const char* RenderPassName(RenderPass pass) {
  switch (pass) {
    case RenderPass::SkyAndClear:
      return "sky/clear";
    case RenderPass::OpaqueMeshes:
      return "opaque meshes";
    case RenderPass::Water:
      return "water";
    case RenderPass::BlobShadows:
      return "blob shadows";
    case RenderPass::TransparentMeshes:
      return "transparent";
    case RenderPass::Particles:
      return "particles";
    case RenderPass::Labels:
      return "labels";
    case RenderPass::ScaleUp:
      return "scale up";
    case RenderPass::Overlay:
      return "UI overlay";
    case RenderPass::Count:
      break;
  }
  return "?";
}

PassTimer::~PassTimer() {
  for (Slot& slot : slots_)
    if (!slot.queries.empty()) glDeleteQueries(static_cast<GLsizei>(slot.queries.size()), slot.queries.data());
}

void PassTimer::Init(bool isolatePasses, int sampleEvery) {
  isolate_ = isolatePasses;
  sampleEvery_ = sampleEvery < 1 ? 1 : sampleEvery;
  // Desktop GL has timestamps from 3.3 on; OpenGL ES only through the extension, whose 64-bit
  // result query epoxy offers under the EXT name.
  available_ = epoxy_is_desktop_gl() ? (epoxy_gl_version() >= 33 || epoxy_has_gl_extension("GL_ARB_timer_query"))
                                     : epoxy_has_gl_extension("GL_EXT_disjoint_timer_query");
}

bool PassTimer::Collect(Slot& slot) {
  GLint done = 0;
  const GLuint last = slot.queries[slot.used - 1];
  if (epoxy_is_desktop_gl())
    glGetQueryObjectiv(last, GL_QUERY_RESULT_AVAILABLE, &done);
  else
    glGetQueryObjectivEXT(last, GL_QUERY_RESULT_AVAILABLE, &done);
  if (!done) return false;
  // Mark i starts pass i; the next mark (the frame's end mark, at the last) ends it.
  PassTimes times{};
  GLuint64 previous = 0;
  for (size_t i = 0; i < slot.used; ++i) {
    GLuint64 nanoseconds = 0;
    if (epoxy_is_desktop_gl())
      glGetQueryObjectui64v(slot.queries[i], GL_QUERY_RESULT, &nanoseconds);
    else
      glGetQueryObjectui64vEXT(slot.queries[i], GL_QUERY_RESULT, &nanoseconds);
    const RenderPass before = i > 0 ? slot.passes[i - 1] : RenderPass::Count;
    if (before != RenderPass::Count && nanoseconds > previous)
      times[static_cast<size_t>(before)] += static_cast<float>(static_cast<double>(nanoseconds - previous) * 1e-6);
    previous = nanoseconds;
  }
  latest_ = times;
  slot.pending = false;
  slot.used = 0;
  return true;
}

void PassTimer::Mark(RenderPass pass) {
  Slot& slot = slots_[current_];
  if (slot.used == slot.queries.size()) {
    GLuint query = 0;
    glGenQueries(1, &query);
    slot.queries.push_back(query);
    slot.passes.push_back(pass);
  }
  slot.passes[slot.used] = pass;
  // The timestamp lands after everything drawn so far; the flush then hands that to the rasteriser
  // on its own, so the next pass makes a batch of its own.
  glQueryCounter(slot.queries[slot.used], GL_TIMESTAMP);
  if (isolate_) glFlush();
  ++slot.used;
  openPass_ = pass;
}

void PassTimer::BeginFrame() {
  hasNew_ = false;
  measuring_ = false;
  if (!available_) return;
  // The oldest measured frame first: results come back in order.
  for (size_t i = 1; i <= kFramesInFlight; ++i) {
    Slot& slot = slots_[(current_ + i) % kFramesInFlight];
    if (slot.pending && Collect(slot)) {
      hasNew_ = true;
      break;
    }
  }
  measuring_ = frames_++ % static_cast<uint64_t>(sampleEvery_) == 0;
  if (!measuring_) return;
  current_ = static_cast<size_t>(measured_++ % kFramesInFlight);
  Slot& slot = slots_[current_];
  if (slot.pending) {
    // Still not done after kFramesInFlight measured frames: give it up rather than wait.
    slot.pending = false;
    slot.used = 0;
  }
  slot.used = 0;
  Mark(RenderPass::Count);  // the frame's start: time before the first Begin belongs to no pass
}

void PassTimer::Begin(RenderPass pass) {
  if (!measuring_ || openPass_ == pass) return;  // the run goes on
  Mark(pass);
}

void PassTimer::End() {
  if (!measuring_ || openPass_ == RenderPass::Count) return;
  Mark(RenderPass::Count);
}

void PassTimer::EndFrame() {
  if (!measuring_) return;
  End();
  slots_[current_].pending = slots_[current_].used > 1;
  measuring_ = false;
}

}  // namespace engine
