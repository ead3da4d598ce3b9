/*
 * Draws a batch of particles as quads through one shared shader. Draw filters the particles into
 * order_ with their view depth, sorts them if the blend mode needs it, packs them into a flat
 * float array and hands that to quads_. It leaves the alpha blend function set, whichever mode the
 * batch used.
 */
#include "engine/render/ParticlePass.h"

#include "engine/render/ShaderSources.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>

namespace engine {

bool ParticlePass::Init(GlslDialect dialect, std::string* error) {
  using namespace shaders;
  const std::string vs = ComposeShader(dialect, ShaderStage::Vertex, {kFrameBlock, kParticleVertex});
  const std::string fs = ComposeShader(dialect, ShaderStage::Fragment, {kFrameBlock, kColorHelpers, kParticleFragment});
  if (!shader_.Build("particles", vs, fs, error)) return false;
  modeLoc_ = shader_.Location("uParticleMode");
  shader_.Use();
  shader_.Set("uTexture", 0);
  // The layout of one instance, nine floats: position and size, colour, rotation. Draw must pack
  // instances_ in exactly this order.
  quads_.Create({4, 4, 1});
  return true;
}

int ParticlePass::Draw(const ParticleBatch& batch, const CameraView& camera, const GpuTexture* texture) {
  if (batch.particles.empty()) return 0;
  order_.clear();
  const glm::vec3 forward = camera.Forward();
  for (const Particle& p : batch.particles) {
    if (p.size <= 0.0f || p.color.a <= 0.0f) continue;
    // Depth is the distance along the view direction, not the straight-line distance to the
    // camera.
    order_.emplace_back(glm::dot(p.position - camera.position, forward), &p);
  }
  if (order_.empty()) return 0;
  if (batch.blend == ParticleBlend::Alpha) {
    // Farthest first, since alpha blending depends on order; additive batches skip the sort
    // because sums do not.
    std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  }
  instances_.clear();
  for (const auto& [depth, p] : order_) {
    instances_.insert(instances_.end(), {p->position.x, p->position.y, p->position.z, p->size, p->color.r, p->color.g,
                                         p->color.b, p->color.a, glm::radians(p->rotation)});
  }

  shader_.Use();
  const float mode[4] = {static_cast<float>(batch.shape), texture ? 1.0f : 0.0f, 0.0f, 0.0f};
  glUniform4fv(modeLoc_, 1, mode);
  if (const GpuTexture* bound = texture ? texture : blank_) bound->Bind(0);
  if (batch.blend == ParticleBlend::Additive) {
    // Adds colour but keeps the target's alpha.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  quads_.Draw(instances_);
  const auto count = static_cast<GLsizei>(order_.size());
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  return count;
}

}  // namespace engine
