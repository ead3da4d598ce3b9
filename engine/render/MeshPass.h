#pragma once
// MeshPass: draws MeshDraws with the lit (or unlit) surface shader. The caller (Renderer) orders the
// draws and sets depth and blend state; the pass handles per-draw state: face culling for one- and
// two-sided materials and for mirrored transforms, textures, material uniforms, and the program.
//
// Three programs, chosen per draw; a software rasteriser runs every instruction of a fragment
// shader on every pixel, both sides of each choice included, so each does only what its draws need:
//   vertex-lit   the colour computed per vertex (ShaderSources.cpp says why that suits the game's
//                flat-faced low-poly art): the common case, untextured one-sided surfaces in a
//                frame without spot lights;
//   pixel-lit    per pixel, for textured and double-sided materials (the texture and the back
//                face's normal are per pixel);
//   spot-lit     per pixel with the spot light loop, for every draw of a frame with spot lights.
// Needs a current GL context.

#include "engine/render/GlShader.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/RenderFrame.h"

#include <string>

namespace engine {

class MeshPass {
 public:
  bool Init(GlslDialect dialect, std::string* error);
  /// Starts a run of Draw calls. `spotLights`: the frame has spot lights.
  void Begin(bool spotLights);
  /// Returns the number of triangles drawn.
  int Draw(const MeshDraw& draw, const GpuMesh& mesh, const GpuTexture* texture);
  /// The texture bound for untextured draws (a white texel), so that every draw of a program sees
  /// the same kind of texture and the driver compiles the program once for it, not once for each
  /// texture left bound by an earlier pass. Kept by pointer: it must outlive the pass's draws.
  void SetBlankTexture(const GpuTexture* blank) { blank_ = blank; }

 private:
  enum class Lighting { PerVertex, PerPixel, PerPixelWithSpots };
  struct Program {
    GlShader shader;
    GLint modelLoc = -1, normalLoc = -1, colorLoc = -1, flagsLoc = -1;
    bool Build(GlslDialect dialect, Lighting lighting, std::string* error);
  };
  Program vertexLit_;
  Program pixelLit_;
  Program spotLit_;
  bool spotLights_ = false;
  const GpuTexture* blank_ = nullptr;
  const Program* bound_ = nullptr;  // the program in use since Begin
};

}  // namespace engine
