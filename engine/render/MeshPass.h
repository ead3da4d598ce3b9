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
  /// Binds the program; call before a run of Draw calls. `spotLights`: the frame has spot lights;
  /// without any a program that leaves their loop out is used (the loop costs a software
  /// rasteriser as much as the rest of the lighting, even when it runs no turn).
  void Begin(bool spotLights);
  /// Returns the number of triangles drawn.
  int Draw(const MeshDraw& draw, const GpuMesh& mesh, const GpuTexture* texture);

 private:
  struct Program {
    GlShader shader;
    GLint modelLoc = -1, normalLoc = -1, colorLoc = -1, flagsLoc = -1;
    bool Build(GlslDialect dialect, bool spotLights, std::string* error);
  };
  Program plain_;       // sun, ambient and rim
  Program spotLights_;  // and the spot lights
  Program* current_ = &plain_;
};

}  // namespace engine
