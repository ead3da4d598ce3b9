#include "engine/render/BlobShadowPass.h"

#include "engine/render/ShaderSources.h"

#include <algorithm>

namespace engine {

BlobShadowPass::~BlobShadowPass() {
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (cornerVbo_) glDeleteBuffers(1, &cornerVbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool BlobShadowPass::Init(GlslDialect dialect, std::string* error) {
  using namespace shaders;
  const std::string vs = ComposeShader(dialect, ShaderStage::Vertex, {kFrameBlock, kShadowVertex});
  const std::string fs = ComposeShader(dialect, ShaderStage::Fragment, {kFrameBlock, kShadowFragment});
  if (!shader_.Build("blob shadow", vs, fs, error)) return false;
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
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  return true;
}

int BlobShadowPass::Draw(const std::vector<BlobShadow>& shadows) {
  instances_.clear();
  for (const BlobShadow& s : shadows) {
    if (s.radius <= 0.0f || s.opacity <= 0.0f) continue;
    instances_.insert(instances_.end(), {s.position.x, s.position.y, s.position.z, s.radius, s.normal.x, s.normal.y,
                                         s.normal.z, std::min(s.opacity, 1.0f)});
  }
  if (instances_.empty()) return 0;
  shader_.Use();
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)), instances_.data(),
               GL_STREAM_DRAW);
  glBindVertexArray(vao_);
  glDisable(GL_CULL_FACE);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances_.size() / 8));
  glEnable(GL_CULL_FACE);
  return 1;
}

}  // namespace engine
