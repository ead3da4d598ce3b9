#pragma once
// A screenshot read back with stb_image, for tests that look at what the game drew.

#include <stb_image.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

struct Rgb {
  int r, g, b;
};

/// A decoded screenshot with pixel access; rows from the top.
class Picture {
 public:
  explicit Picture(const std::filesystem::path& file) {
    int channels = 0;
    pixels_.reset(stbi_load(file.string().c_str(), &width_, &height_, &channels, 3));
  }
  bool ok() const { return pixels_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  Rgb At(int x, int y) const {
    const unsigned char* p = pixels_.get() + (static_cast<size_t>(y) * width_ + x) * 3;
    return {p[0], p[1], p[2]};
  }
  /// The share of the pixels in a rectangle (fractions of the picture: left, top, right, bottom)
  /// for which `is` holds.
  double Share(double left, double top, double right, double bottom, const std::function<bool(Rgb)>& is) const {
    int hits = 0, total = 0;
    for (int y = static_cast<int>(top * height_); y < static_cast<int>(bottom * height_); ++y) {
      for (int x = static_cast<int>(left * width_); x < static_cast<int>(right * width_); ++x) {
        ++total;
        if (is(At(x, y))) ++hits;
      }
    }
    return total ? static_cast<double>(hits) / total : 0.0;
  }

 private:
  struct Free {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
  };
  int width_ = 0, height_ = 0;
  std::unique_ptr<unsigned char, Free> pixels_;
};

/// The home screen's green Play button.
inline bool PlayGreen(Rgb c) {
  return std::abs(c.r - 0x3d) < 14 && std::abs(c.g - 0xdc) < 14 && std::abs(c.b - 0x84) < 14;
}
