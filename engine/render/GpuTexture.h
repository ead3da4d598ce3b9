#pragma once
// GpuTexture: an Image uploaded to the GPU. Four-channel images are colour (stored sRGB, so the
// sampler returns linear values) with mipmaps; one-channel images are data (the glyph atlas), stored
// as they are without mipmaps. Needs a current GL context.

#include "engine/render/Image.h"

#include <epoxy/gl.h>

#include <memory>

namespace engine {

class GpuTexture {
 public:
  /// Null for an empty or malformed image.
  static std::unique_ptr<GpuTexture> Upload(const Image& image);
  ~GpuTexture();
  GpuTexture(const GpuTexture&) = delete;
  GpuTexture& operator=(const GpuTexture&) = delete;

  void Bind(int unit) const;
  GLuint Id() const { return texture_; }

 private:
  GpuTexture() = default;
  GLuint texture_ = 0;
};

}  // namespace engine
