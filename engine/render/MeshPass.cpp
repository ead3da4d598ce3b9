#include "engine/render/MeshPass.h"

#include "engine/render/ColorSpace.h"
#include "engine/render/ShaderSources.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include <algorithm>

namespace engine {

bool MeshPass::Program::Build(GlslDialect dialect, bool withSpotLights, std::string* error) {
  using namespace shaders;
  const std::string vs = ComposeShader(dialect, ShaderStage::Vertex, {kFrameBlock, kColorHelpers, kMeshVertex});
  const std::string fs =
      withSpotLights
          ? ComposeShader(dialect, ShaderStage::Fragment,
                          {kFrameBlock, kColorHelpers, kSpotLightsOn, kLighting, kMeshFragment})
          : ComposeShader(dialect, ShaderStage::Fragment, {kFrameBlock, kColorHelpers, kLighting, kMeshFragment});
  if (!shader.Build(withSpotLights ? "mesh (spot lights)" : "mesh", vs, fs, error)) return false;
  modelLoc = shader.Location("uModel");
  normalLoc = shader.Location("uNormalMatrix");
  colorLoc = shader.Location("uColor");
  flagsLoc = shader.Location("uFlags");
  shader.Use();
  shader.Set("uTexture", 0);
  return true;
}

bool MeshPass::Init(GlslDialect dialect, std::string* error) {
  return plain_.Build(dialect, false, error) && spotLights_.Build(dialect, true, error);
}

void MeshPass::Begin(bool spotLights) {
  current_ = spotLights ? &spotLights_ : &plain_;
  current_->shader.Use();
}

int MeshPass::Draw(const MeshDraw& draw, const GpuMesh& mesh, const GpuTexture* texture) {
  const Material& m = draw.material;
  const glm::mat3 linear(draw.model);
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
  const glm::vec4 color(SrgbToLinear(glm::vec3(m.color)), std::clamp(m.Alpha(), 0.0f, 1.0f));
  const glm::vec4 flags(m.lit ? 1.0f : 0.0f, m.emissive ? std::max(m.emissiveStrength, 0.0f) : 0.0f,
                        texture ? 1.0f : 0.0f, 0.0f);
  const Program& p = *current_;
  glUniformMatrix4fv(p.modelLoc, 1, GL_FALSE, glm::value_ptr(draw.model));
  glUniformMatrix3fv(p.normalLoc, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4fv(p.colorLoc, 1, glm::value_ptr(color));
  glUniform4fv(p.flagsLoc, 1, glm::value_ptr(flags));
  if (texture) texture->Bind(0);

  // A mirroring transform turns counter-clockwise faces clockwise on screen.
  const bool mirrored = glm::determinant(linear) < 0.0f;
  if (mirrored) glFrontFace(GL_CW);
  if (m.doubleSided) glDisable(GL_CULL_FACE);
  mesh.Draw();
  if (m.doubleSided) glEnable(GL_CULL_FACE);
  if (mirrored) glFrontFace(GL_CCW);
  return mesh.IndexCount() / 3;
}

}  // namespace engine
