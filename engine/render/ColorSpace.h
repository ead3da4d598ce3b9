#pragma once
// ColorSpace: sRGB (how colours are picked) to linear light (how the shaders add light up) and
// back. The same 2.2 power curve as the shaders' SrgbToLinear and LinearToSrgb, so CPU and GPU
// conversions agree.

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline glm::vec3 SrgbToLinear(const glm::vec3& srgb) {
  return glm::pow(glm::max(srgb, glm::vec3(0.0f)), glm::vec3(2.2f));
}

inline glm::vec3 LinearToSrgb(const glm::vec3& linear) {
  return glm::pow(glm::max(linear, glm::vec3(0.0f)), glm::vec3(1.0f / 2.2f));
}

}  // namespace engine
