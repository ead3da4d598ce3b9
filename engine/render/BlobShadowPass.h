#pragma once
// BlobShadowPass: all the frame's BlobShadows in one instanced draw of soft discs, blended over the
// ground after the opaque geometry (depth tested, not written). Needs a current GL context.

#include "engine/render/GlShader.h"
#include "engine/render/RenderFrame.h"

#include <string>
#include <vector>

namespace engine {

class BlobShadowPass {
 public:
  BlobShadowPass() = default;
  ~BlobShadowPass();
  BlobShadowPass(const BlobShadowPass&) = delete;
  BlobShadowPass& operator=(const BlobShadowPass&) = delete;

  bool Init(GlslDialect dialect, std::string* error);
  /// Returns the number of draw calls (0 or 1).
  int Draw(const std::vector<BlobShadow>& shadows);

 private:
  GlShader shader_;
  GLuint vao_ = 0, cornerVbo_ = 0, instanceVbo_ = 0;
  std::vector<float> instances_;
};

}  // namespace engine
