/*
 * Checks an image, then stores it as linear data or as sRGB colour depending on its channel count.
 * Upload ends with no texture bound on the active unit, so a texture bound there before has to be
 * bound again.
 */
#include "engine/render/GpuTexture.h"

namespace engine {

std::unique_ptr<GpuTexture> GpuTexture::Upload(const Image& image) {
  if (image.Empty() || (image.channels != 1 && image.channels != 4) ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * image.channels) {
    return nullptr;
  }
  std::unique_ptr<GpuTexture> texture(new GpuTexture());
  glGenTextures(1, &texture->texture_);
  glBindTexture(GL_TEXTURE_2D, texture->texture_);
  // Rows are packed without padding. With GL's default alignment of 4, a one-channel image 5
  // pixels wide would be read as if its rows were 8 bytes apart.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (image.channels == 1) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.width, image.height, 0, GL_RED, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL's default minifying filter expects mipmaps; without them the texture would be incomplete
    // and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

GpuTexture::~GpuTexture() {
  if (texture_) glDeleteTextures(1, &texture_);
}

void GpuTexture::Bind(int unit) const {
  // The chosen unit stays active, so later texture binds go to it too.
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, texture_);
}

}  // namespace engine
