#pragma once
// ClimbBehaviour: a fighter that runs into a scene object tagged "Climbable" roughly head-on climbs
// straight up it at CLIMB_SPEED and steps onto its top. It sits on every fighter beside Character.
//
// Starting. On every physics step of contact with a "Climbable" collider, when no climb is on: the
// wall's top is found by a ray cast straight down from 50 above the first contact point, a third of
// a metre inside the wall, 65 long, on every layer but "Coin", "Player" and "Weapon" (so pick-ups,
// fighters and weapons standing on the top are looked through). No climb when the fighter already
// stands at 90 % of that height or more, or when its facing is more than MAX_ANGLE_TO_CLIMB degrees
// away from the direction into the wall.
//
// Climbing. Gravity and the fighter's collider go off, its weapons cannot hit, "Climbing" is on and
// the body turns to face the wall; a tween lifts it to the top at CLIMB_SPEED (height c takes
// c / CLIMB_SPEED seconds) and the climbing animation stops END_HEIGHT below the top. At the top the
// fighter is put an eighth of a metre past the wall's face onto the top (measured from the face: the
// fighter climbs a body's radius away from it), everything comes back on, and a bot's controller is
// launched again. Character skips its motion, floor probes and footprints meanwhile.
//
// Letting go (the player only): holding the joystick more than LET_GO_ANGLE degrees away from the
// direction into the wall ends the climb at once with a hop back ("Jumps", the "Jumping" sound). A
// climb is not started either while the player holds the joystick that far away: it would be let go
// in the same frame, and a fighter still carried against the wall by its last step would start and
// drop climbs frame after frame.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class Collider;
class Rigidbody;
struct ContactPoint;
struct Collision;
}  // namespace engine
class Character;
class IAPlayer;

class ClimbBehaviour : public VDBehaviour {
  ENGINE_COMPONENT(ClimbBehaviour, VDBehaviour)
 public:
  /// Climbing speed [Units: m/s].
  static constexpr float CLIMB_SPEED = 1.3f;
  /// The climbing animation ends this far below the top [Units: m].
  static constexpr float END_HEIGHT = 0.5f;
  /// Largest angle between the facing and the direction into the wall that starts a climb
  /// [Units: degrees].
  static constexpr int MAX_ANGLE_TO_CLIMB = 40;
  /// The joystick this far from the direction into the wall lets go [Units: degrees].
  static constexpr float LET_GO_ANGLE = 130;

  /// Called when the fighter becomes a bot (its controller is then on the same object).
  void InitIA();
  bool IsClimbing() const { return _isClimbing; }

 protected:
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;

 private:
  void OnContact(const engine::Collision& collision);
  /// The player's joystick points more than LET_GO_ANGLE away from `intoWall` (never for a bot).
  bool WouldLetGo(const glm::vec3& intoWall) const;
  void Climb(const engine::ContactPoint& contact);
  /// The hit point of the top search, or (0, 0, 0) when it hits nothing.
  glm::vec3 GetWallTopSpot(const engine::ContactPoint& contact) const;
  bool IsOnWall(float yPos) const;
  float DistanceToClimb(float yPos) const;
  void InitClimb();
  void RotateTowardWall(const glm::vec3& normal);
  void ClimbWall(float positionY, float time);
  void EndClimb(float time);
  void StopClimb(float positionY);
  void CutClimb();
  void PlaySound(const char* name);

  bool _isClimbing = false;
  /// An eighth of the direction into the wall [Units: m].
  glm::vec3 _moveOffset{0.0f};
  /// The contact point that started the climb and the wall's normal there: the face to step past.
  glm::vec3 _wallPoint{0.0f};
  glm::vec3 _wallNormal{0.0f, 0.0f, -1.0f};
  std::uint32_t _layerMask = 0;
  engine::Handle<engine::Rigidbody> _rigidbody;
  engine::Handle<Character> _character;
  engine::Handle<IAPlayer> _IAPlayer;
  /// The collider switched off for the climb.
  engine::Handle<engine::Collider> _climbCollider;
};
