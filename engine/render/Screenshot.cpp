/*
 * Copies the window's default framebuffer into an Image, turns it upright and opaque, and saves it
 * as a PNG. Capture builds on ReadFramebuffer and takes an empty image as its sign of failure.
 */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace engine {

Image Screenshot::ReadFramebuffer(glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) return {};
  Image image(size.x, size.y, 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Rows must land tightly packed: an alignment of 8 left set elsewhere would pad odd widths and
  // write past the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // GL's rows start at the bottom; images start at the top.
  const size_t stride = static_cast<size_t>(size.x) * 4;
  // An odd height keeps its middle row: of 5 rows, 0 swaps with 4 and 1 with 3.
  for (int y = 0; y < size.y / 2; ++y) {
    std::swap_ranges(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * stride),
                     image.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                     image.pixels.begin() + static_cast<std::ptrdiff_t>((size.y - 1 - y) * stride));
  }
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

bool Screenshot::Capture(const std::string& path, glm::ivec2 size, std::string* error) {
  const Image image = ReadFramebuffer(size);
  if (image.Empty()) {
    if (error)
      *error =
          "Screenshot::Capture: nothing to read (size " + std::to_string(size.x) + "x" + std::to_string(size.y) + ")";
    return false;
  }
  return image.WritePng(path, error);
}

}  // namespace engine
