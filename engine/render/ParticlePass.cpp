#include "engine/render/ParticlePass.h"

#include "engine/render/ShaderSources.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>

namespace engine {

namespace {
constexpr int kFloatsPerParticle = 9;
}

ParticlePass::~ParticlePass() {
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (cornerVbo_) glDeleteBuffers(1, &cornerVbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool ParticlePass::Init(GlslDialect dialect, std::string* error) {
  using namespace shaders;
  const std::string vs = ComposeShader(dialect, ShaderStage::Vertex, {kFrameBlock, kParticleVertex});
  const std::string fs = ComposeShader(dialect, ShaderStage::Fragment, {kFrameBlock, kColorHelpers, kParticleFragment});
  if (!shader_.Build("particles", vs, fs, error)) return false;
  modeLoc_ = shader_.Location("uParticleMode");
  shader_.Use();
  shader_.Set("uTexture", 0);
  const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &cornerVbo_);
  glGenBuffers(1, &instanceVbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = kFloatsPerParticle * sizeof(float);
  const auto at = [](int floats) { return reinterpret_cast<const void*>(static_cast<size_t>(floats) * sizeof(float)); };
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, at(0));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(4));
  glVertexAttribDivisor(2, 1);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(8));
  glVertexAttribDivisor(3, 1);
  glBindVertexArray(0);
  return true;
}

int ParticlePass::Draw(const ParticleBatch& batch, const CameraView& camera, const GpuTexture* texture) {
  if (batch.particles.empty()) return 0;
  order_.clear();
  const glm::vec3 forward = camera.Forward();
  for (const Particle& p : batch.particles) {
    if (p.size <= 0.0f || p.color.a <= 0.0f) continue;
    order_.emplace_back(glm::dot(p.position - camera.position, forward), &p);
  }
  if (order_.empty()) return 0;
  if (batch.blend == ParticleBlend::Alpha) {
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
  if (texture) texture->Bind(0);
  if (batch.blend == ParticleBlend::Additive) {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)), instances_.data(),
               GL_STREAM_DRAW);
  glBindVertexArray(vao_);
  glDisable(GL_CULL_FACE);
  const auto count = static_cast<GLsizei>(order_.size());
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  glEnable(GL_CULL_FACE);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  return count;
}

}  // namespace engine
