#pragma once
// OverlayPass: draws an OverlayList (the UI) in screen pixels over the finished 3D image. Quads and
// text glyphs go into one vertex buffer in painter's order and are drawn in as few calls as the
// textures allow (the glyph atlas is always bound; a run ends where an item's image changes).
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
  struct Run {
    size_t firstQuad = 0;
    size_t quadCount = 0;
    const GpuTexture* image = nullptr;
  };
  void AddQuad(const OverlayQuad& quad, float textureMode, float margin);
  void AddText(const OverlayText& text, const Font& font);

  GlShader shader_;
  GLuint vao_ = 0, vbo_ = 0;
  QuadIndexBuffer indices_;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  std::vector<PlacedGlyph> glyphs_;
  size_t quads_ = 0;
  const GpuTexture* blank_ = nullptr;
};

}  // namespace engine
