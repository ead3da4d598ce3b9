#pragma once
// LabelPass: 3D text labels (TextLabel) drawn from the font's distance-field atlas. Prepare lays out
// every label of the frame and uploads all their quads at once; Draw then draws one label, so labels
// can take their place among the other transparent draws. Needs a current GL context.

#include "engine/render/CameraView.h"
#include "engine/render/Font.h"
#include "engine/render/GlShader.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/QuadIndexBuffer.h"
#include "engine/render/RenderFrame.h"

#include <string>
#include <vector>

namespace engine {

class LabelPass {
 public:
  LabelPass() = default;
  ~LabelPass();
  LabelPass(const LabelPass&) = delete;
  LabelPass& operator=(const LabelPass&) = delete;

  bool Init(GlslDialect dialect, std::string* error);
  void Prepare(const std::vector<TextLabel>& labels, const CameraView& camera, const Font& font);
  /// Draws labels[index] as laid out by the last Prepare; returns the number of glyphs drawn.
  int Draw(size_t index, const TextLabel& label, const Font& font, const GpuTexture& atlas);

 private:
  struct Range {
    size_t firstQuad = 0;
    size_t quadCount = 0;
  };
  GlShader shader_;
  GLint colorLoc_ = -1, outlineColorLoc_ = -1, outlineEdgeLoc_ = -1;
  GLuint vao_ = 0, vbo_ = 0;
  QuadIndexBuffer indices_;
  std::vector<Range> ranges_;
  std::vector<float> vertices_;
  std::vector<PlacedGlyph> glyphs_;
};

}  // namespace engine
