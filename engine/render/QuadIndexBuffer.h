#pragma once
// QuadIndexBuffer: the index buffer for lists of quads (four vertices each, two triangles), grown
// as needed. Index buffers belong to a vertex array: call Bind with that vertex array bound.

#include <epoxy/gl.h>

#include <cstddef>

namespace engine {

class QuadIndexBuffer {
 public:
  QuadIndexBuffer() = default;
  ~QuadIndexBuffer();
  QuadIndexBuffer(const QuadIndexBuffer&) = delete;
  QuadIndexBuffer& operator=(const QuadIndexBuffer&) = delete;

  /// Binds the buffer to the current vertex array, holding at least `quads` quads.
  void Bind(size_t quads);
  /// The offset argument of glDrawElements for the quad `first`.
  static const void* Offset(size_t firstQuad) { return reinterpret_cast<const void*>(firstQuad * 6 * sizeof(GLuint)); }

 private:
  GLuint buffer_ = 0;
  size_t capacity_ = 0;
};

}  // namespace engine
