#pragma once
// Image: pixels on the CPU, rows from the top down, 8 bits a channel.
//
// Used for material and UI textures (4 channels, RGBA, colour values sRGB-encoded), the glyph atlas
// (1 channel, a signed distance field) and screenshots. The renderer uploads an image the first time
// a draw uses it and keeps the GPU copy while some shared_ptr to the image lives, so treat an image
// as immutable once it is shared: make a new one to change it.

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  int channels = 4;             ///< 1 (single value) or 4 (RGBA)
  std::vector<uint8_t> pixels;  ///< width * height * channels bytes, top row first

  Image() = default;
  Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(static_cast<size_t>(w) * h * c, 0) {}

  bool Empty() const { return width <= 0 || height <= 0; }
  uint8_t* At(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * channels; }
  const uint8_t* At(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * channels; }
  /// RGBA of a pixel as 0..255 values (a 1-channel image gives (v, v, v, 255)).
  glm::u8vec4 Pixel(int x, int y) const;

  /// A width x height RGBA image filled with one colour (0..255 per channel).
  static Image Solid(int w, int h, glm::u8vec4 rgba);
  /// Writes a PNG; false (and `error`) on failure. 1- and 4-channel images.
  bool WritePng(const std::string& path, std::string* error = nullptr) const;
  /// Reads a PNG (or any format stb_image reads) as RGBA; an empty image and `error` on failure.
  static Image LoadFile(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
