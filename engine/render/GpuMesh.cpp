/*
 * Packs a mesh's separate position, normal, colour and uv arrays into one interleaved buffer and
 * records the layout in a vertex array. Upload does this once and keeps the index count and
 * bounds, so Draw needs nothing but the vertex array and that count.
 */
#include "engine/render/GpuMesh.h"

#include "engine/render/ColorSpace.h"

#include <cstddef>
#include <vector>

namespace engine {

namespace {

// Twelve tightly packed floats, 48 bytes, with the fields at byte offsets 0, 12, 24 and 40.
// Attributes 0 to 3 in Upload read these fields, so a change here needs the matching size there.
struct Vertex {
  float position[3];
  float normal[3];
  float color[4];
  float uv[2];
};

}  // namespace

std::unique_ptr<GpuMesh> GpuMesh::Upload(const Mesh& mesh) {
  std::vector<Vertex> vertices(mesh.positions.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    Vertex& v = vertices[i];
    const glm::vec3& p = mesh.positions[i];
    // A vertex beyond the end of the normals gets one pointing along +Y, so the array may be short
    // or empty.
    const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    // Colours go up in linear light, decoded once here rather than for every vertex of every frame.
    const glm::vec4 c =
        mesh.HasColors() ? glm::vec4(SrgbToLinear(glm::vec3(mesh.colors[i])), mesh.colors[i].a) : glm::vec4(1.0f);
    const glm::vec2 uv = mesh.HasUvs() ? mesh.uvs[i] : glm::vec2(0.0f);
    v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}, {uv.x, uv.y}};
  }
  std::unique_ptr<GpuMesh> gpu(new GpuMesh());
  gpu->indexCount_ = static_cast<GLsizei>(mesh.indices.size());
  gpu->bounds_ = mesh.Bounds();
  glGenVertexArrays(1, &gpu->vao_);
  glGenBuffers(1, &gpu->vbo_);
  glGenBuffers(1, &gpu->ibo_);
  glBindVertexArray(gpu->vao_);
  glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  // The vertex array records this element buffer binding, which is why it is made while vao_ is
  // bound and left alone until vao_ is unbound. Draw relies on it when it passes a null index
  // offset.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  return gpu;
}

GpuMesh::~GpuMesh() {
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::Draw() const {
  // The vertex array stays bound afterwards, so later code that binds an element buffer must bind
  // its own vertex array first.
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace engine
