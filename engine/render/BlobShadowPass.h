#pragma once
// BlobShadowPass: all the frame's BlobShadows in one instanced draw of soft discs, blended over the
// ground after the opaque geometry (depth tested, not written). Needs a current GL context.

#include "engine/render/GlShader.h"
#include "engine/render/InstancedQuad.h"
#include "engine/render/RenderFrame.h"

#include <string>
#include <vector>

namespace engine {

class BlobShadowPass {
 public:
  bool Init(GlslDialect dialect, std::string* error);
  /// Returns the number of draw calls (0 or 1).
  int Draw(const std::vector<BlobShadow>& shadows);

 private:
  GlShader shader_;
  InstancedQuad quads_;  // per shadow: centre and radius, then normal and opacity
  std::vector<float> instances_;
};

}  // namespace engine
