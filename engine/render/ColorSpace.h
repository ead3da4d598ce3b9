#pragma once
// ColorSpace: sRGB (how colours are picked) to linear light (how the shaders add light up).
// The same 2.2 power curve as the shaders' SrgbToLinear, so CPU and GPU conversions agree.

#include <glm/exponential.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline glm::vec3 SrgbToLinear(const glm::vec3& srgb) {
  return glm::pow(glm::max(srgb, glm::vec3(0.0f)), glm::vec3(2.2f));
}

}  // namespace engine
