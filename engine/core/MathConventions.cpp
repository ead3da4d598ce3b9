#include "engine/core/MathConventions.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
  return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

glm::quat QuatFromEuler(const glm::vec3& e) {
  return AngleAxis(e.y, {0, 1, 0}) * AngleAxis(e.x, {1, 0, 0}) * AngleAxis(e.z, {0, 0, 1});
}

static float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped;
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
  // Decompose R = Ry * Rx * Rz. With that order, R[2][1] (column-major m[1][2]) = -sin(x).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sinX = -m[2][1];
  sinX = std::fmax(-1.0f, std::fmin(1.0f, sinX));
  float x = std::asin(sinX);
  float y, z;
  if (std::fabs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold z into y
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

glm::vec3 HeadingDirection(float degrees) {
  float a = degrees * kDegToRad;
  return {std::sin(a), 0.0f, std::cos(a)};
}

float HeadingOf(const glm::vec3& d) { return std::atan2(d.x, d.z) * kRadToDeg; }

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  if (glm::length(forward) < 1e-6f) return glm::quat(1, 0, 0, 0);
  glm::vec3 f = glm::normalize(forward);
  glm::vec3 u = up;
  if (std::fabs(glm::dot(f, glm::normalize(up))) > 0.9999f) u = glm::vec3(0, 0, 1);
  glm::vec3 r = glm::normalize(glm::cross(u, f));
  glm::vec3 realUp = glm::cross(f, r);
  glm::mat3 m(r, realUp, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
