/*
 * Draws text labels as textured glyph quads in world space. Init builds the shader and vertex
 * layout, Prepare lays out the labels of a frame into one vertex buffer and notes each label's run
 * of quads, and Draw then draws one label by its index. Draw must get the same label at the same
 * index as Prepare did, because positions come from the buffer while colours and outline come from
 * the argument.
 */
#include "engine/render/LabelPass.h"

#include "engine/render/ShaderSources.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace engine {

LabelPass::~LabelPass() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool LabelPass::Init(GlslDialect dialect, std::string* error) {
  using namespace shaders;
  const std::string vs = ComposeShader(dialect, ShaderStage::Vertex, {kFrameBlock, kLabelVertex});
  const std::string fs = ComposeShader(dialect, ShaderStage::Fragment, {kFrameBlock, kSdfText, kLabelFragment});
  if (!shader_.Build("labels", vs, fs, error)) return false;
  colorLoc_ = shader_.Location("uTextColor");
  outlineColorLoc_ = shader_.Location("uOutlineColor");
  outlineEdgeLoc_ = shader_.Location("uOutlineEdge");
  // Setting a uniform affects the program in use, so Use comes first. Unit 0 matches the
  // atlas.Bind(0) in Draw.
  shader_.Use();
  shader_.Set("uAtlas", 0);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // Each vertex is five floats, position then uv: a stride of 20 bytes with the uv at byte 12.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void LabelPass::Prepare(const std::vector<TextLabel>& labels, const CameraView& camera, const Font& font) {
  ranges_.clear();
  vertices_.clear();
  size_t quads = 0;
  for (const TextLabel& label : labels) {
    glyphs_.clear();
    font.Layout(label.text, label.size, label.align, label.valign, glyphs_);
    const glm::vec3 right = label.billboard ? camera.Right() : label.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = label.billboard ? camera.Up() : label.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    for (const PlacedGlyph& g : glyphs_) {
      const glm::vec2 corners[4] = {{g.min.x, g.min.y}, {g.max.x, g.min.y}, {g.max.x, g.max.y}, {g.min.x, g.max.y}};
      const glm::vec2 uvs[4] = {
          {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMin.x, g.uvMin.y}};
      for (int k = 0; k < 4; ++k) {
        const glm::vec3 p = label.position + right * corners[k].x + up * corners[k].y;
        vertices_.insert(vertices_.end(), {p.x, p.y, p.z, uvs[k].x, uvs[k].y});
      }
    }
    // A label without glyphs still gets a range, which keeps ranges_ in step with labels. Labels
    // of 3, 0 and 2 glyphs give {0, 3}, {3, 0} and {3, 2}.
    ranges_.push_back({quads, glyphs_.size()});
    quads += glyphs_.size();
  }
  // The buffer keeps its old contents here, but each range has a count of zero, so Draw returns
  // before using it.
  if (quads == 0) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  // Bound while vao_ is, since the vertex array keeps the element buffer binding and Draw does not
  // bind the indices itself.
  indices_.Bind(quads);
  glBindVertexArray(0);
}

int LabelPass::Draw(size_t index, const TextLabel& label, const Font& font, const GpuTexture& atlas) {
  if (index >= ranges_.size() || ranges_[index].quadCount == 0) return 0;
  const Range& range = ranges_[index];
  shader_.Use();
  glUniform4fv(colorLoc_, 1, glm::value_ptr(label.color));
  glUniform4fv(outlineColorLoc_, 1, glm::value_ptr(label.outlineColor));
  const float width = std::clamp(label.outlineWidth, 0.0f, font.SdfRange());
  // Moves the outline's edge down from the glyph edge at 0.5 in proportion to its width. With a
  // range of 8, a width of 2 gives 0.375 and the widest allowed, 8, gives 0.
  glUniform1f(outlineEdgeLoc_, width > 0.0f ? 0.5f - 0.5f * width / font.SdfRange() : 0.5f);
  atlas.Bind(0);
  glBindVertexArray(vao_);
  glDisable(GL_CULL_FACE);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.quadCount * 6), GL_UNSIGNED_INT,
                 QuadIndexBuffer::Offset(range.firstQuad));
  glEnable(GL_CULL_FACE);
  return static_cast<int>(range.quadCount);
}

}  // namespace engine
