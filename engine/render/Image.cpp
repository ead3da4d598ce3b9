/*
 * Reads single pixels, makes solid images and moves images to and from files through stb. LoadFile
 * and Solid produce four channels, while Pixel and WritePng also take one.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

// The coordinates must lie inside the image, and a count other than 1 is read as four bytes.
glm::u8vec4 Image::Pixel(int x, int y) const {
  const uint8_t* p = At(x, y);
  if (channels == 1) return {p[0], p[0], p[0], 255};
  return {p[0], p[1], p[2], p[3]};
}

Image Image::Solid(int w, int h, glm::u8vec4 rgba) {
  Image image(w, h, 4);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i + 0] = rgba.r;
    image.pixels[i + 1] = rgba.g;
    image.pixels[i + 2] = rgba.b;
    image.pixels[i + 3] = rgba.a;
  }
  return image;
}

bool Image::WritePng(const std::string& path, std::string* error) const {
  if (Empty() || (channels != 1 && channels != 4) || pixels.size() != static_cast<size_t>(width) * height * channels) {
    if (error) *error = "Image::WritePng: the image is empty or malformed";
    return false;
  }
  // The last argument is the distance between rows in bytes, here with no padding.
  if (!stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels)) {
    if (error) *error = "Image::WritePng: could not write " + path;
    return false;
  }
  return true;
}

Image Image::LoadFile(const std::string& path, std::string* error) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb convert to RGBA whatever the file holds; n receives the file's own count
  // and goes unused.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error)
      *error = "Image::LoadFile: " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
    return {};
  }
  Image image(w, h, 4);
  std::copy(data, data + image.pixels.size(), image.pixels.begin());
  stbi_image_free(data);
  return image;
}

}  // namespace engine
