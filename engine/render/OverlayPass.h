#pragma once
// OverlayPass: draws an OverlayList (the UI) in screen pixels over the finished 3D image. Quads and
// text glyphs go into one vertex buffer in painter's order and are drawn in as few calls as the
// programs and textures allow (the glyph atlas is always bound; a run ends where an item's program
// or image changes).
//
// Each item is drawn by the plainest of three programs that can draw it (ShaderSources.cpp): text
// by the glyph program, rectangles, rounded rectangles and circles with borders and linear fills by
// the shapes program, arrows, images and radial fills by the full one. On Mesa's llvmpipe the home
// screen's UI took 2.4 ms a frame at 540 x 1170 with the full program for everything.
// Items that cannot show (nothing of them visible: no colour, no border) are not drawn at all, so
// an invisible full-screen quad that only catches the pointer costs no fill.
// Needs a current GL context.

#include "engine/render/Font.h"
#include "engine/render/GlShader.h"
#include "engine/render/GpuCache.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/OverlayList.h"
#include "engine/render/QuadIndexBuffer.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace engine {

class OverlayPass {
 public:
  OverlayPass() = default;
  ~OverlayPass();
  OverlayPass(const OverlayPass&) = delete;
  OverlayPass& operator=(const OverlayPass&) = delete;

  bool Init(GlslDialect dialect, std::string* error);
  /// Returns the number of draw calls. Expects blending on and depth testing off.
  int Draw(const OverlayList& list, const Font& font, const GpuTexture& atlas, GpuCache& cache);
  /// Quads (shapes and glyphs) in the last Draw.
  size_t LastQuadCount() const { return quads_; }
  /// Bound as the image of quads without one (see MeshPass::SetBlankTexture); must outlive the draws.
  void SetBlankTexture(const GpuTexture* blank) { blank_ = blank; }

 private:
  struct Vertex {
    float posLocal[4];
    float half[4];
    float color[4];
    float border[4];
    float shape[4];
    float fill[4];
    float uvRect[4];
  };
  enum class Program : uint8_t { Glyphs, Shapes, Full };
  struct Run {
    size_t firstQuad = 0;
    size_t quadCount = 0;
    Program program = Program::Full;
    const GpuTexture* image = nullptr;
  };
  static Program ProgramFor(const OverlayList::Item& item, const GpuTexture* image);
  void AddQuad(const OverlayQuad& quad, float textureMode, float margin);
  void AddText(const OverlayText& text, const Font& font);

  GlShader glyphs_, shapes_, full_;
  GLuint vao_ = 0, vbo_ = 0;
  QuadIndexBuffer indices_;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  std::vector<PlacedGlyph> placed_;
  size_t quads_ = 0;
  const GpuTexture* blank_ = nullptr;
};

}  // namespace engine
