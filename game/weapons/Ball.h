#pragma once
// Ball: the Bat's projectile, a physical ball launched with a force. On its first contact with a
// fighter other than its thrower it knocks the human player's fighter out, or kills a bot when it
// still flies fast enough; after that it touches nobody and shrinks away.
//
// Shoot(direction): re-parented to the game's trash, then pushed by direction x `_force` (or, with no
// direction, by (`_offset` - its forward axis) x `_force`) as a continuous force over the next physics
// step; the rigid body keeps its template's settings (a dynamic body with gravity). The launch speed
// the hit test compares with is measured after that first physics step, when the force has acted
// (the velocity right after AddForce would still be the speed before the launch). The ball is
// destroyed LIFETIME seconds after the shot at the latest.
//
// Contact (the ball's solid collider hits another collider), in this order:
//   1. nothing unless the ball has been shot and has not yet struck a fighter;
//   2. nothing unless the object hit carries a Character the ball can harm (Projectile::CanHarm);
//   3. a bot struck at MIN_SPEED_RATIO of the launch speed or more (the speed of the impact, measured
//      before the contact was resolved) is asked to die (blood at the first contact point, the thrower's weapon
//      credited, force DEATH_FORCE); the player's fighter, or a slower hit, is knocked out for KNOCK_TIME;
//   4. the ball strikes no other fighter;
//   5. SHRINK_DELAY later it shrinks to nothing over SHRINK_TIME (in-elastic) and is destroyed.

#include <glm/vec3.hpp>

#include "game/weapons/Projectile.h"

namespace engine {
struct Collision;
}

class Ball : public Projectile {
  ENGINE_COMPONENT(Ball, Projectile)

 public:
  static constexpr float LIFETIME = 3.5f;   ///< [Units: s]
  static constexpr float KNOCK_TIME = 2;    ///< [Units: s]
  static constexpr float DEATH_FORCE = 30;  ///< ragdoll push of a kill
  static constexpr float MIN_SPEED_RATIO = 0.3f;
  static constexpr float SHRINK_DELAY = 1.5f;  ///< [Units: s]
  static constexpr float SHRINK_TIME = 1;      ///< [Units: s]

  /// Launch force [Units: N, applied over one physics step] [Limit: > 0].
  float _force = 1000;
  /// Launch direction term used when Shoot gets no direction.
  glm::vec3 _offset{1, 1, 0};

  void Shoot(std::optional<glm::vec3> direction) override;
  /// Balls deal their blow themselves (see above): the fighter's contact rule leaves them alone.
  bool KillsOnContact(const Character&) const override { return false; }
  bool canKnock() const { return _canKnock; }
  /// The speed measured after the launch step [Units: m/s].
  const glm::vec3& initialVelocity() const { return _initialVelocity; }

  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void FixedUpdate() override;

 private:
  bool _canKnock = false;
  bool _isShot = false;
  glm::vec3 _initialVelocity{0};
  int _stepsSinceShot = -1;  // physics steps begun since Shoot; the launch speed is read at the second
};
