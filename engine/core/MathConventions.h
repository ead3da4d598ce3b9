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

// [SECTION] Stepping towards a goal and measuring angles: the small helpers gameplay uses every step.

/// `current` moved towards `target` by at most `maxDelta` [Limit: >= 0; negative reads as 0],
/// landing exactly on `target` when it is that close.
float MoveTowards(float current, float target, float maxDelta);
/// `current` moved in a straight line towards `target` by at most `maxDistanceDelta` metres
/// [Limit: >= 0; negative reads as 0], landing exactly on `target` when it is that close.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
/// `from` turned towards `to` by at most `maxDegreesDelta` degrees [Limit: >= 0; negative reads
/// as 0], the shortest way round; exactly `to` when the angle between them is no more than that.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);
/// The angle in degrees [0, 180] between two rotations (the turn that takes one to the other).
float AngleBetween(const glm::quat& a, const glm::quat& b);
/// The angle in degrees [0, 180] between two directions; 0 when either is (nearly) zero.
float AngleBetween(const glm::vec3& from, const glm::vec3& to);
/// The angle in degrees (-180, 180] from `from` to `to` seen about `axis`: positive when the turn
/// from `from` to `to` is counter-clockwise looking down `axis` towards the origin (the right-hand
/// rule: about +Y, from +Z to +X is +90). Both directions are first projected on the plane
/// perpendicular to `axis`; 0 when a projection is (nearly) zero.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
/// The shortest rotation that turns direction `from` into direction `to` (lengths do not matter).
/// Opposite directions turn half a circle about an axis perpendicular to `from` (about +Y when
/// `from` lies in the ground plane); identity when either is (nearly) zero.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

}  // namespace engine
