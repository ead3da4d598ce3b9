#pragma once
// GpuMesh: a Mesh uploaded to the GPU (one interleaved vertex buffer, one index buffer, one vertex
// array). Immutable: a changed mesh is a new upload. Needs a current GL context; destroy it with
// the context still current.
//
// Vertex attributes: 0 position, 1 normal, 2 colour in linear light (the mesh's sRGB colours decoded
// once at upload; white when the mesh has none), 3 uv.

#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <memory>

namespace engine {

class GpuMesh {
 public:
  static std::unique_ptr<GpuMesh> Upload(const Mesh& mesh);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  /// Binds the vertex array and draws every triangle.
  void Draw() const;
  GLsizei IndexCount() const { return indexCount_; }
  const MeshBounds& Bounds() const { return bounds_; }

 private:
  GpuMesh() = default;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei indexCount_ = 0;
  MeshBounds bounds_;
};

}  // namespace engine
