#pragma once
// MeshPass: draws MeshDraws with the lit (or unlit) surface shader. The caller (Renderer) orders the
// draws and sets depth and blend state; the pass handles per-draw state: face culling for one- and
// two-sided materials and for mirrored transforms, textures, material uniforms. Needs a current GL
// context.

#include "engine/render/GlShader.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/RenderFrame.h"

#include <string>

namespace engine {

class MeshPass {
 public:
  bool Init(GlslDialect dialect, std::string* error);
  /// Binds the program; call before a run of Draw calls.
  void Begin();
  /// Returns the number of triangles drawn.
  int Draw(const MeshDraw& draw, const GpuMesh& mesh, const GpuTexture* texture);

 private:
  GlShader shader_;
  GLint modelLoc_ = -1, normalLoc_ = -1, colorLoc_ = -1, flagsLoc_ = -1;
};

}  // namespace engine
