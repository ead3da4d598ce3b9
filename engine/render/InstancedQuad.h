#pragma once
// InstancedQuad: the GL buffers behind "one quad per instance" passes (particles, blob shadows).
// Attribute 0 is the quad corner in [-1, 1]^2; attributes 1.. come from one interleaved float buffer
// per instance, described once with the instance layout. Needs a current GL context.

#include <epoxy/gl.h>

#include <initializer_list>
#include <vector>

namespace engine {

class InstancedQuad {
 public:
  InstancedQuad() = default;
  ~InstancedQuad();
  InstancedQuad(const InstancedQuad&) = delete;
  InstancedQuad& operator=(const InstancedQuad&) = delete;

  /// Makes the buffers. `attributeSizes` lists the float count of each per-instance attribute in order
  /// (they become attributes 1, 2, ...).
  void Create(std::initializer_list<int> attributeSizes);
  /// Streams `instances` (whole instances of the layout) and draws them as triangle strips, with face
  /// culling off so a quad seen from either side shows.
  void Draw(const std::vector<float>& instances);

 private:
  GLuint vao_ = 0, cornerVbo_ = 0, instanceVbo_ = 0;
  int floatsPerInstance_ = 0;
};

}  // namespace engine
