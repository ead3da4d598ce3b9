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

// [SECTION] Stepping towards a goal and measuring angles.

namespace {
constexpr float kTinyLength = 1e-6f;  // directions shorter than this have no direction
}

float MoveTowards(float current, float target, float maxDelta) {
  maxDelta = std::fmax(0.0f, maxDelta);
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
  maxDistanceDelta = std::fmax(0.0f, maxDistanceDelta);
  const glm::vec3 offset = target - current;
  const float distance = glm::length(offset);
  if (distance <= maxDistanceDelta || distance < kTinyLength) return target;
  return current + offset * (maxDistanceDelta / distance);
}

float AngleBetween(const glm::quat& a, const glm::quat& b) {
  // q and -q are the same rotation, hence the absolute value.
  const float cosHalf = std::fmin(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return 2.0f * std::acos(cosHalf) * kRadToDeg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta) {
  maxDegreesDelta = std::fmax(0.0f, maxDegreesDelta);
  const float angle = AngleBetween(from, to);
  if (angle <= maxDegreesDelta || angle < 1e-4f) return glm::normalize(to);
  glm::quat target = glm::normalize(to);
  if (glm::dot(from, target) < 0) target = -target;  // the short way round
  return glm::normalize(glm::slerp(glm::normalize(from), target, maxDegreesDelta / angle));
}

float AngleBetween(const glm::vec3& from, const glm::vec3& to) {
  const float lengths = glm::length(from) * glm::length(to);
  if (lengths < kTinyLength * kTinyLength) return 0;
  // atan2 of |cross| and dot stays accurate for nearly parallel directions, where acos does not.
  return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * kRadToDeg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  if (glm::length(axis) < kTinyLength) return 0;
  const glm::vec3 n = glm::normalize(axis);
  const glm::vec3 f = from - n * glm::dot(from, n);
  const glm::vec3 t = to - n * glm::dot(to, n);
  if (glm::length(f) < kTinyLength || glm::length(t) < kTinyLength) return 0;
  const float degrees = std::atan2(glm::dot(n, glm::cross(f, t)), glm::dot(f, t)) * kRadToDeg;
  return degrees <= -180.0f ? 180.0f : degrees;
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
  if (glm::length(from) < kTinyLength || glm::length(to) < kTinyLength) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = glm::normalize(from);
  const glm::vec3 t = glm::normalize(to);
  const float cosine = glm::dot(f, t);
  if (cosine < -0.999999f) {
    // Opposite: any axis perpendicular to `from` works; take the part of up that is perpendicular
    // to it, so ground directions turn about Y (and vertical ones about X).
    glm::vec3 axis = glm::vec3(0, 1, 0) - f * f.y;
    if (glm::length(axis) < 1e-3f) axis = glm::vec3(1, 0, 0) - f * f.x;
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  // The half-way quaternion: w = 1 + cos, xyz = from x to, normalised.
  const glm::vec3 c = glm::cross(f, t);
  return glm::normalize(glm::quat(1.0f + cosine, c.x, c.y, c.z));
}

}  // namespace engine
