#pragma once
// Color: linear RGBA, each channel in [0, 1] (values above 1 are allowed for emissive looks).

#include <glm/vec4.hpp>

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  glm::vec4 ToVec4() const { return {r, g, b, a}; }
  /// Channel-wise linear blend: t = 0 gives a, t = 1 gives b (t is not clamped).
  static Color Lerp(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
  }
  bool operator==(const Color&) const = default;
};

}  // namespace engine
