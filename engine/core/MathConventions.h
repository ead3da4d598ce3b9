#pragma once
// The game's math conventions, stated once.
//
// - Right-handed, Y up, metres. Forward is +Z, right is +X.
// - Angles about the vertical axis are degrees; heading a turns (0, 0, 1) into (sin a, 0, cos a).
// - Euler angles (degrees) rotate about Z first, then X, then Y (so the result is Ry * Rx * Rz).

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

/// The rotation for Euler angles in degrees, applied Z, then X, then Y.
glm::quat QuatFromEuler(const glm::vec3& eulerDegrees);
/// The Euler angles (degrees, each in [0, 360)) of a rotation, inverse of QuatFromEuler.
glm::vec3 EulerFromQuat(const glm::quat& rotation);
/// A rotation of `degrees` about `axis` (axis need not be normalised).
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
/// The direction of heading `degrees`: (sin a, 0, cos a).
glm::vec3 HeadingDirection(float degrees);
/// The heading in degrees (in (-180, 180]) of a direction projected on the ground plane.
float HeadingOf(const glm::vec3& direction);
/// A rotation whose forward (+Z) looks along `forward` with `up` as close to up as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

}  // namespace engine
