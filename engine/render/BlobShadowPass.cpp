/*
 * Builds one shader and one quad batch, then packs each visible shadow into a flat float array
 * drawn in a single call. Init must succeed before Draw, which reuses the array between frames.
 */
#include "engine/render/BlobShadowPass.h"

#include "engine/render/ShaderSources.h"

#include <algorithm>

namespace engine {

bool BlobShadowPass::Init(GlslDialect dialect, std::string* error) {
  using namespace shaders;
  const std::string vs = ComposeShader(dialect, ShaderStage::Vertex, {kFrameBlock, kShadowVertex});
  const std::string fs = ComposeShader(dialect, ShaderStage::Fragment, {kFrameBlock, kShadowFragment});
  if (!shader_.Build("blob shadow", vs, fs, error)) return false;
  // Two groups of four floats per instance; the eight values Draw appends must keep this layout
  // and order.
  quads_.Create({4, 4});
  return true;
}

int BlobShadowPass::Draw(const std::vector<BlobShadow>& shadows) {
  instances_.clear();
  for (const BlobShadow& s : shadows) {
    if (s.radius <= 0.0f || s.opacity <= 0.0f) continue;
    instances_.insert(instances_.end(), {s.position.x, s.position.y, s.position.z, s.radius, s.normal.x, s.normal.y,
                                         s.normal.z, std::min(s.opacity, 1.0f)});
  }
  // Leaves before any GL call when every shadow was filtered out.
  if (instances_.empty()) return 0;
  shader_.Use();
  quads_.Draw(instances_);
  return 1;
}

}  // namespace engine
