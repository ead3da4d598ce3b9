#include "game/weapons/Ball.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/weapons/FighterLink.h"

ENGINE_REFLECT(Ball) {
  t.Field("_force", &Ball::_force);
  t.Field("_offset", &Ball::_offset);
}

void Ball::Shoot(std::optional<glm::vec3> direction) {
  _canKnock = true;
  if (GAME && GAME->trash()) transform().SetParent(GAME->trash(), true);
  _isShot = true;
  MarkLaunched();
  const glm::vec3 launch = direction ? *direction : _offset - transform().forward();
  if (engine::Rigidbody* body = _rigidbody.Get()) {
    body->AddForce(launch * _force, engine::ForceMode::Force);
    _initialVelocity = body->velocity();
  }
  _stepsSinceShot = 0;
  InvokeCallback(LIFETIME, [this] { engine::Destroy(&gameObject()); });
}

void Ball::FixedUpdate() {
  Projectile::FixedUpdate();
  if (_stepsSinceShot < 0) return;
  // FixedUpdate runs before each step: at the second one the launch step has been taken.
  if (++_stepsSinceShot == 2) {
    if (engine::Rigidbody* body = _rigidbody.Get()) _initialVelocity = body->velocity();
    _stepsSinceShot = -1;
  }
}

void Ball::OnCollisionEnter(const engine::Collision& collision) {
  if (!_isShot || !_canKnock) return;
  engine::GameObject* hit = collision.gameObject.Get();
  Character* fighter = hit ? hit->GetComponent<Character>() : nullptr;
  if (!fighter || !CanHarm(*fighter)) return;

  // The speed the ball struck with: the contact has already been resolved when this runs (the ball
  // may have stopped dead on the fighter), so its own velocity now would say little.
  const float impactSpeed = glm::length(collision.relativeVelocity);
  const bool fastEnough = impactSpeed >= MIN_SPEED_RATIO * glm::length(_initialVelocity);
  if (!fighter->IsPlayer() && fastEnough) {
    const glm::vec3 point = collision.contactCount > 0 ? collision.GetContact(0).point : transform().position();
    FighterLink::Current().Die(*fighter, point, CreditedWeapon(), DEATH_FORCE);
  } else {
    FighterLink::Current().KnockOut(*fighter, KNOCK_TIME);
  }
  _canKnock = false;
  engine::TweenScale(transform(), glm::vec3(0), SHRINK_TIME)
      .SetDelay(SHRINK_DELAY)
      .SetEase(engine::Ease::InElastic)
      .OnComplete([self = engine::Handle<engine::GameObject>(&gameObject())] {
        if (self) engine::Destroy(self.Get());
      });
}
