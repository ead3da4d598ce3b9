/*
 * Draws meshes with one of three shader programs that differ in where the lighting is computed.
 * Init has to succeed first; Begin then starts a run of draws, and Draw picks a program for each
 * mesh, switching only when it differs from the last one bound. Draw assumes counter-clockwise
 * front faces and enabled culling, and puts both back after changing them.
 */
#include "engine/render/MeshPass.h"

#include "engine/render/ColorSpace.h"
#include "engine/render/ShaderSources.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include <algorithm>

namespace engine {

bool MeshPass::Program::Build(GlslDialect dialect, Lighting lighting, std::string* error) {
  using namespace shaders;
  std::string vs, fs;
  const char* name = "mesh";
  switch (lighting) {
    case Lighting::PerVertex:
      vs = ComposeShader(dialect, ShaderStage::Vertex, {kFrameBlock, kColorHelpers, kLighting, kMeshVertexLitVertex});
      fs = ComposeShader(dialect, ShaderStage::Fragment, {kMeshVertexLitFragment});
      name = "mesh (lit per vertex)";
      break;
    case Lighting::PerPixel:
      vs = ComposeShader(dialect, ShaderStage::Vertex, {kFrameBlock, kColorHelpers, kMeshVertex});
      fs = ComposeShader(dialect, ShaderStage::Fragment, {kFrameBlock, kColorHelpers, kLighting, kMeshFragment});
      break;
    case Lighting::PerPixelWithSpots:
      vs = ComposeShader(dialect, ShaderStage::Vertex, {kFrameBlock, kColorHelpers, kMeshVertex});
      fs = ComposeShader(dialect, ShaderStage::Fragment,
                         {kFrameBlock, kColorHelpers, kSpotLightsOn, kLighting, kMeshFragment});
      name = "mesh (spot lights)";
      break;
  }
  if (!shader.Build(name, vs, fs, error)) return false;
  modelLoc = shader.Location("uModel");
  normalLoc = shader.Location("uNormalMatrix");
  colorLoc = shader.Location("uColor");
  flagsLoc = shader.Location("uFlags");
  // Setting a uniform acts on the program in use. Unit 0 is the one Draw binds to, and the program
  // remembers the value, so it is set once.
  shader.Use();
  shader.Set("uTexture", 0);
  return true;
}

bool MeshPass::Init(GlslDialect dialect, std::string* error) {
  // Stops at the first program that fails, leaving its message in `error`.
  return vertexLit_.Build(dialect, Lighting::PerVertex, error) && pixelLit_.Build(dialect, Lighting::PerPixel, error) &&
         spotLit_.Build(dialect, Lighting::PerPixelWithSpots, error);
}

void MeshPass::Begin(bool spotLights) {
  spotLights_ = spotLights;
  bound_ = nullptr;  // the caller may have used another program since
}

int MeshPass::Draw(const MeshDraw& draw, const GpuMesh& mesh, const GpuTexture* texture) {
  const Material& m = draw.material;
  const glm::mat3 linear(draw.model);
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
  // Only rgb is converted to linear; alpha is color.a * opacity, so 0.8 and 0.5 give 0.4.
  const glm::vec4 color(SrgbToLinear(glm::vec3(m.color)), std::clamp(m.Alpha(), 0.0f, 1.0f));
  // A lit, untextured mesh glowing at 0.6 sends (1, 0.6, 0, 0); a strength of 0 means no glow.
  const glm::vec4 flags(m.lit ? 1.0f : 0.0f, m.emissive ? std::max(m.emissiveStrength, 0.0f) : 0.0f,
                        texture ? 1.0f : 0.0f, 0.0f);
  // Spot lights decide first. Otherwise textured or double-sided meshes are lit per pixel, since
  // which side of a face is seen is known only in the fragment stage, and the rest per vertex.
  const Program& p = spotLights_ ? spotLit_ : (texture || m.doubleSided) ? pixelLit_ : vertexLit_;
  if (bound_ != &p) {
    p.shader.Use();
    bound_ = &p;
  }
  glUniformMatrix4fv(p.modelLoc, 1, GL_FALSE, glm::value_ptr(draw.model));
  glUniformMatrix3fv(p.normalLoc, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4fv(p.colorLoc, 1, glm::value_ptr(color));
  glUniform4fv(p.flagsLoc, 1, glm::value_ptr(flags));
  // For an untextured draw, blank_ (if set) replaces whatever an earlier draw left on unit 0.
  if (const GpuTexture* bound = texture ? texture : blank_) bound->Bind(0);

  // A mirroring transform turns counter-clockwise faces clockwise on screen.
  const bool mirrored = glm::determinant(linear) < 0.0f;
  if (mirrored) glFrontFace(GL_CW);
  if (m.doubleSided) glDisable(GL_CULL_FACE);
  mesh.Draw();
  // Restored at once, because the next draw sets neither culling nor winding unless it needs the
  // exception.
  if (m.doubleSided) glEnable(GL_CULL_FACE);
  if (mirrored) glFrontFace(GL_CCW);
  return mesh.IndexCount() / 3;
}

}  // namespace engine
