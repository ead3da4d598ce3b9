/*
 * Turns the UI items of a frame into one vertex buffer of quads and a list of runs, then draws
 * each run with one call. Draw walks the items in order: AddText lays a text out into glyph quads,
 * AddQuad writes four vertices for a shape or glyph, and ProgramFor picks the shader that decides
 * whether the item extends the last run or starts a new one. Vertices, runs and glyph placements
 * live in members, so their storage is reused between frames. Init must succeed before Draw.
 */
#include "engine/render/OverlayPass.h"

#include "engine/render/ShaderSources.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

OverlayPass::~OverlayPass() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool OverlayPass::Init(GlslDialect dialect, std::string* error) {
  using namespace shaders;
  const std::string vs = ComposeShader(dialect, ShaderStage::Vertex, {kFrameBlock, kOverlayVertex});
  const struct {
    GlShader& shader;
    const char* name;
    std::string_view define;
  } programs[] = {{glyphs_, "overlay (text)", kOverlayGlyphsOn},
                  {shapes_, "overlay (shapes)", kOverlayShapesOn},
                  {full_, "overlay", ""}};
  for (const auto& p : programs) {
    const std::string fs = ComposeShader(dialect, ShaderStage::Fragment,
                                         {kFrameBlock, kColorHelpers, kSdfText, p.define, kOverlayFragment});
    if (!p.shader.Build(p.name, vs, fs, error)) return false;
    // Uniforms are set on the program in use, so Use comes first. The units match Draw, which
    // binds the atlas to 0 and images to 1.
    p.shader.Use();
    p.shader.Set("uAtlas", 0);
    p.shader.Set("uImage", 1);
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // One attribute for each four-float array of Vertex, in declaration order: attribute 2 (color)
  // starts at byte 32 of a 112-byte stride. A change to Vertex must be matched here and in the
  // vertex shader.
  for (GLuint i = 0; i < 7; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(i * 4 * sizeof(float)));
  }
  glBindVertexArray(0);
  return true;
}

void OverlayPass::AddQuad(const OverlayQuad& q, float textureMode, float margin) {
  const glm::vec2 half = glm::abs(q.size) * 0.5f;
  const float radians = glm::radians(q.rotation);
  const float c = std::cos(radians), s = std::sin(radians);
  // Corners grow by the margin so the soft or antialiased edge is not cut off by the quad itself.
  const glm::vec2 extent = half + glm::vec2(margin);
  const glm::vec2 corners[4] = {
      {-extent.x, -extent.y}, {extent.x, -extent.y}, {extent.x, extent.y}, {-extent.x, extent.y}};
  const float fillMode = static_cast<float>(q.fill);
  for (const glm::vec2& local : corners) {
    // Only the screen position is rotated. The vertex also carries the unrotated offset from the
    // centre and the true half size, without the margin, so the shader can measure the shape in
    // its own axes.
    const glm::vec2 screen = q.center + glm::vec2(c * local.x - s * local.y, s * local.x + c * local.y);
    Vertex v{};
    v.posLocal[0] = screen.x;
    v.posLocal[1] = screen.y;
    v.posLocal[2] = local.x;
    v.posLocal[3] = local.y;
    v.half[0] = half.x;
    v.half[1] = half.y;
    std::copy_n(&q.color[0], 4, v.color);
    std::copy_n(&q.borderColor[0], 4, v.border);
    v.shape[0] = static_cast<float>(q.shape);
    v.shape[1] = std::max(q.cornerRadius, 0.0f);
    v.shape[2] = std::max(q.softness, 0.0f);
    v.shape[3] = std::max(q.borderWidth, 0.0f);
    v.fill[0] = fillMode;
    v.fill[1] = q.fillAmount;
    v.fill[2] = q.fillInvert ? 1.0f : 0.0f;
    v.fill[3] = textureMode;
    v.uvRect[0] = q.uvMin.x;
    v.uvRect[1] = q.uvMin.y;
    v.uvRect[2] = q.uvMax.x;
    v.uvRect[3] = q.uvMax.y;
    vertices_.push_back(v);
  }
  ++quads_;
}

void OverlayPass::AddText(const OverlayText& text, const Font& font) {
  placed_.clear();
  font.Layout(text.text, text.size, text.align, text.valign, placed_);
  const float radians = glm::radians(text.rotation);
  const float c = std::cos(radians), s = std::sin(radians);
  const float width = std::clamp(text.outlineWidth, 0.0f, font.SdfRange());
  // Maps the outline width to a distance-field value, from 0.5 at the glyph's own edge down to 0
  // at the full range: a width of 0.1 em with a range of 0.2 gives 0.25. A width above 0 after the
  // clamp implies a range above 0, so the division is sound.
  const float outlineEdge = width > 0.0f ? 0.5f - 0.5f * width / font.SdfRange() : 0.5f;
  for (const PlacedGlyph& g : placed_) {
    const glm::vec2 middle = (g.min + g.max) * 0.5f;
    OverlayQuad quad;
    // Turning each glyph's centre about the anchor, and the glyph itself by the same angle,
    // rotates the text as one rigid piece.
    quad.center = text.position + glm::vec2(c * middle.x - s * middle.y, s * middle.x + c * middle.y);
    quad.size = g.max - g.min;
    quad.rotation = text.rotation;
    quad.color = text.color;
    quad.borderColor = text.outlineColor;
    quad.borderWidth = outlineEdge;  // the shader reads it as the outline's edge value for glyphs
    quad.uvMin = g.uvMin;
    quad.uvMax = g.uvMax;
    AddQuad(quad, 2.0f, 0.0f);
  }
}

OverlayPass::Program OverlayPass::ProgramFor(const OverlayList::Item& item, const GpuTexture* image) {
  if (item.isText) return Program::Glyphs;
  const OverlayQuad& q = item.quad;
  if (image || q.shape == OverlayShape::Arrow || q.fill == OverlayFill::Radial) return Program::Full;
  return Program::Shapes;
}

int OverlayPass::Draw(const OverlayList& list, const Font& font, const GpuTexture& atlas, GpuCache& cache) {
  vertices_.clear();
  runs_.clear();
  quads_ = 0;
  for (const OverlayList::Item& item : list.Items()) {
    const size_t before = quads_;
    const GpuTexture* image = nullptr;
    if (item.isText) {
      if (item.text.color.a <= 0.0f && (item.text.outlineWidth <= 0.0f || item.text.outlineColor.a <= 0.0f)) continue;
      AddText(item.text, font);
    } else {
      const OverlayQuad& q = item.quad;
      const bool seeThrough = q.color.a <= 0.0f && (q.borderWidth <= 0.0f || q.borderColor.a <= 0.0f);
      const bool emptied = q.fill != OverlayFill::None && q.fillAmount <= 0.0f;
      if (seeThrough || emptied) continue;  // shows nothing: a pointer catcher, an empty gauge
      image = cache.GetTexture(q.texture);
      // The margin is in pixels on each side: half the blur, plus one for antialiasing. A softness
      // of 8 grows the quad by 5.
      AddQuad(q, image ? 1.0f : 0.0f, q.softness * 0.5f + 1.0f);
    }
    // A text whose layout places no glyphs adds no quads, and must not open an empty run.
    if (quads_ == before) continue;
    const Program program = ProgramFor(item, image);
    // Untextured quads and glyphs draw with whatever image is bound, so they join any run of their
    // program.
    if (runs_.empty() || runs_.back().program != program ||
        (image && runs_.back().image && runs_.back().image != image)) {
      runs_.push_back({before, 0, program, image});
    } else if (image) {
      // A run that began without an image takes the first one that joins it. An arrow, then image
      // A, then image B give two runs: the arrow with A, then B.
      runs_.back().image = image;
    }
    runs_.back().quadCount += quads_ - before;
  }
  if (quads_ == 0) return 0;

  atlas.Bind(0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  // Bound after the vertex array, because GL stores the index buffer binding in the vertex array
  // object.
  indices_.Bind(quads_);
  for (const Run& run : runs_) {
    (run.program == Program::Glyphs ? glyphs_ : run.program == Program::Shapes ? shapes_ : full_).Use();
    if (const GpuTexture* image = run.image ? run.image : blank_) image->Bind(1);
    // Six indices make the two triangles of a quad, so a run of 2 quads starting at quad 3 draws
    // 12 indices from that quad's offset.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
                   QuadIndexBuffer::Offset(run.firstQuad));
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  return static_cast<int>(runs_.size());
}

}  // namespace engine
