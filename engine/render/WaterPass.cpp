/*
 * Draws the sea as one indexed ring-shaped mesh, with the shader given its centre, colours, motion
 * and light as uniforms. Init must succeed before the first Draw, since it links the shader and
 * creates the buffers that BuildGrid fills. Draw clamps the radii, rebuilds the mesh only when
 * they differ from those last built, then uploads the uniforms and draws. Height, colours and time
 * can therefore change every frame without touching the vertex data.
 */
#include "engine/render/WaterPass.h"

#include "engine/render/ColorSpace.h"
#include "engine/render/ShaderSources.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
constexpr int kRings = 48;
constexpr int kSegments = 144;
}  // namespace

WaterPass::~WaterPass() {
  // The ids stay 0 until Init has built the shader, so a pass destroyed before then skips these
  // deletes.
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool WaterPass::Init(GlslDialect dialect, std::string* error) {
  using namespace shaders;
  const std::string vs = ComposeShader(dialect, ShaderStage::Vertex, {kFrameBlock, kColorHelpers, kWaterVertex});
  const std::string fs = ComposeShader(dialect, ShaderStage::Fragment, {kFrameBlock, kColorHelpers, kWaterFragment});
  if (!shader_.Build("water", vs, fs, error)) return false;
  centerLoc_ = shader_.Location("uWaterCenter");
  shallowLoc_ = shader_.Location("uWaterShallow");
  deepLoc_ = shader_.Location("uWaterDeep");
  foamLoc_ = shader_.Location("uWaterFoam");
  foamSrgbLoc_ = shader_.Location("uFoamSrgb");
  sunSrgbLoc_ = shader_.Location("uSunSrgb");
  fogSrgbLoc_ = shader_.Location("uFogSrgb");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  return true;
}

void WaterPass::BuildGrid(float inner, float outer) {
  builtInner_ = inner;
  builtOuter_ = outer;
  std::vector<float> positions;
  positions.reserve(static_cast<size_t>(kRings + 1) * (kSegments + 1) * 3);
  for (int k = 0; k <= kRings; ++k) {
    // Rings spread quadratically: dense by the island, sparse far away where cells look small.
    const float t = static_cast<float>(k) / kRings;
    // With radii 7 and 120, the halfway ring (t = 0.5) lies at 7 + 113 * 0.25 = 35.25; the first
    // step outward is about 0.05 and the last about 4.7.
    const float r = inner + (outer - inner) * t * t;
    for (int s = 0; s <= kSegments; ++s) {
      const float angle = static_cast<float>(s) / kSegments * glm::two_pi<float>();
      // y carries the angle about the centre as atan(z, x) measures it, made continuous round the
      // ring (the seam's vertices are doubled), so the shader interpolates it without a jump.
      positions.insert(positions.end(), {r * std::sin(angle), glm::half_pi<float>() - angle, r * std::cos(angle)});
    }
  }
  std::vector<uint32_t> indices;
  const uint32_t row = kSegments + 1;
  for (uint32_t k = 0; k < static_cast<uint32_t>(kRings); ++k) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
      // Corners a and b lie on the inner ring, d and c on the outer. Cell 0 has a = 0, b = 1, c =
      // 146, d = 145, as a row holds 145 vertices.
      const uint32_t a = k * row + s, b = a + 1, c = a + row + 1, d = a + row;
      indices.insert(indices.end(), {a, d, c, a, c, b});
    }
  }
  indexCount_ = static_cast<GLsizei>(indices.size());
  // The vertex array records the index buffer binding, so it must be bound before ibo_ is.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)), positions.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);
}

int WaterPass::Draw(const RenderFrame& frame) {
  const WaterSurface& water = frame.water;
  const float time = frame.time;
  if (!water.enabled) return 0;
  const float inner = std::max(water.innerRadius, 0.0f);
  const float outer = std::max(water.outerRadius, inner + 0.01f);
  // The built radii start at -1, which a clamped inner radius cannot equal, so the first enabled
  // draw builds the grid.
  if (inner != builtInner_ || outer != builtOuter_) BuildGrid(inner, outer);

  shader_.Use();
  // Each vec4 carries an unrelated scalar in w to save uniforms; center.y here is the world z.
  const glm::vec4 center(water.center.x, water.center.y, water.height, time);
  const glm::vec4 shallow(SrgbToLinear(water.shallowColor), water.shoreRadius);
  const glm::vec4 deep(SrgbToLinear(water.deepColor), water.bandSpeed);
  const glm::vec4 foam(SrgbToLinear(water.foamColor), water.waveHeight);
  glUniform4fv(centerLoc_, 1, glm::value_ptr(center));
  glUniform4fv(shallowLoc_, 1, glm::value_ptr(shallow));
  glUniform4fv(deepLoc_, 1, glm::value_ptr(deep));
  glUniform4fv(foamLoc_, 1, glm::value_ptr(foam));
  // The fragment shader mixes in sRGB (ShaderSources.cpp): the colours as given, the sun's light
  // encoded the way the lit surfaces see it.
  const glm::vec3 sunSrgb = LinearToSrgb(SrgbToLinear(frame.sun.color) * std::max(frame.sun.intensity, 0.0f));
  glUniform3fv(foamSrgbLoc_, 1, glm::value_ptr(water.foamColor));
  glUniform3fv(sunSrgbLoc_, 1, glm::value_ptr(sunSrgb));
  glUniform3fv(fogSrgbLoc_, 1, glm::value_ptr(frame.fog.color));
  // Lets the surface show from below as well. Culling is switched on afterwards, whatever its
  // state was before.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
  glEnable(GL_CULL_FACE);
  return indexCount_ / 3;
}

}  // namespace engine
