#include "engine/particles/ParticleModules.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathConventions.h"
#include "engine/core/Random.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.283185307179586f;
// Below this a cone's base is treated as a point [Units: m].
constexpr float kPointRadius = 1e-5f;

// A unit direction at `polar` radians from +Z, turned `azimuth` radians about it.
glm::vec3 DirectionFromZ(float polar, float azimuth) {
  const float s = std::sin(polar);
  return {s * std::cos(azimuth), s * std::sin(azimuth), std::cos(polar)};
}

}  // namespace

ParticleShapeModule::Sample ParticleShapeModule::Draw() const {
  Sample out;
  if (!enabled) return out;
  const float safeRadius = std::max(radius, 0.0f);
  switch (shape) {
    case ParticleShapeType::Cone: {
      const float maxAngle = std::clamp(angle, 0.0f, 89.99f) * kDegToRad;
      const float azimuth = Random::value() * kTwoPi;
      // sqrt spreads the births evenly over the disc's area.
      const float fromAxis = safeRadius * std::sqrt(Random::value());
      out.position = {fromAxis * std::cos(azimuth), fromAxis * std::sin(azimuth), 0.0f};
      if (safeRadius > kPointRadius) {
        out.direction = DirectionFromZ(maxAngle * (fromAxis / safeRadius), azimuth);
      } else {
        // Even over the cone's solid angle: cos(polar) uniform between cos(maxAngle) and 1.
        const float cosPolar = 1.0f - Random::value() * (1.0f - std::cos(maxAngle));
        out.direction = DirectionFromZ(std::acos(std::clamp(cosPolar, -1.0f, 1.0f)), azimuth);
      }
      break;
    }
    case ParticleShapeType::Sphere:
    case ParticleShapeType::Hemisphere: {
      // z uniform in [-1, 1] (or [0, 1]) gives directions even over the (half) sphere.
      const float z = shape == ParticleShapeType::Sphere ? 2.0f * Random::value() - 1.0f : Random::value();
      const float azimuth = Random::value() * kTwoPi;
      const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
      out.direction = {ring * std::cos(azimuth), ring * std::sin(azimuth), z};
      // The cube root spreads the births evenly through the volume.
      out.position = out.direction * (safeRadius * std::cbrt(Random::value()));
      break;
    }
    case ParticleShapeType::Box: {
      const glm::vec3 size = glm::max(boxSize, glm::vec3(0.0f));
      const float x = Random::value() - 0.5f;
      const float y = Random::value() - 0.5f;
      const float zPos = Random::value() - 0.5f;
      out.position = glm::vec3(x, y, zPos) * size;
      break;
    }
  }
  return out;
}

}  // namespace engine
