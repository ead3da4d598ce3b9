/*
 * Fills one index buffer with the repeating two-triangle pattern of a quad list and refills it
 * only when more quads are asked for than it holds.
 */
#include "engine/render/QuadIndexBuffer.h"

#include <algorithm>
#include <vector>

namespace engine {

QuadIndexBuffer::~QuadIndexBuffer() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void QuadIndexBuffer::Bind(size_t quads) {
  if (!buffer_) glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer_);
  if (quads <= capacity_) return;
  // At least doubles, so steady growth seldom uploads again: 300 quads after 256 gives 512, a
  // first request for 10 gives 256.
  capacity_ = std::max<size_t>(quads, std::max<size_t>(capacity_ * 2, 256));
  std::vector<GLuint> indices;
  indices.reserve(capacity_ * 6);
  for (GLuint q = 0; q < capacity_; ++q) {
    const GLuint v = q * 4;  // corners: bottom-left, bottom-right, top-right, top-left
    indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
               GL_STATIC_DRAW);
}

}  // namespace engine
