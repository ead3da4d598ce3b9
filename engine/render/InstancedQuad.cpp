/*
 * Draws many quads in one call from a fixed corner buffer and a buffer of per-instance floats
 * refilled on each Draw. Create must run first with the layout, since Draw divides by the float
 * count it sums up to get the number of instances.
 */
#include "engine/render/InstancedQuad.h"

#include <cstddef>

namespace engine {

InstancedQuad::~InstancedQuad() {
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (cornerVbo_) glDeleteBuffers(1, &cornerVbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void InstancedQuad::Create(std::initializer_list<int> attributeSizes) {
  floatsPerInstance_ = 0;
  for (int size : attributeSizes) floatsPerInstance_ += size;
  // Corners go in strip order: two at the bottom, then two at the top, so four vertices make both
  // triangles.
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
  // Sizes {3, 4, 1} give 8 floats per instance, a stride of 32 bytes, and attributes 1, 2 and 3 at
  // byte offsets 0, 12 and 28.
  const auto stride = static_cast<GLsizei>(static_cast<size_t>(floatsPerInstance_) * sizeof(float));
  GLuint location = 1;
  size_t offsetFloats = 0;
  for (int size : attributeSizes) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetFloats * sizeof(float)));
    // Steps the attribute once per instance; the corner attribute keeps the default of once per
    // vertex.
    glVertexAttribDivisor(location, 1);
    ++location;
    offsetFloats += static_cast<size_t>(size);
  }
  glBindVertexArray(0);
}

void InstancedQuad::Draw(const std::vector<float>& instances) {
  // The first test also covers a Draw before Create, where the division below would be by zero.
  if (floatsPerInstance_ == 0 || instances.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
               GL_STREAM_DRAW);
  glBindVertexArray(vao_);
  glDisable(GL_CULL_FACE);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances.size() / floatsPerInstance_));
  // Culling is on after this whatever it was before.
  glEnable(GL_CULL_FACE);
}

}  // namespace engine
