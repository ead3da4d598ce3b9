#pragma once
// ParticlePass: one ParticleBatch as one instanced draw of camera-facing quads. Alpha-blended
// batches are sorted back to front first; additive ones need no order. The caller sets depth
// testing without depth writes. Needs a current GL context.

#include "engine/render/CameraView.h"
#include "engine/render/GlShader.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/InstancedQuad.h"
#include "engine/render/RenderFrame.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

class ParticlePass {
 public:
  bool Init(GlslDialect dialect, std::string* error);
  /// Sets its own blend function; returns the number of particles drawn.
  int Draw(const ParticleBatch& batch, const CameraView& camera, const GpuTexture* texture);
  /// Bound for untextured batches (see MeshPass::SetBlankTexture); must outlive the draws.
  void SetBlankTexture(const GpuTexture* blank) { blank_ = blank; }

 private:
  GlShader shader_;
  GLint modeLoc_ = -1;
  InstancedQuad quads_;  // per particle: centre and size, colour, rotation
  std::vector<float> instances_;
  std::vector<std::pair<float, const Particle*>> order_;
  const GpuTexture* blank_ = nullptr;
};

}  // namespace engine
