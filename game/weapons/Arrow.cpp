/*
 * Takes an arrow from held to flying to stuck with two flags, _isShot and _isStuck. OnEnable
 * records the thrower's transforms while the arrow still hangs under it, Shoot detaches and
 * launches it, and the first contact that Ignores lets through ends in StickInto. KillsOnContact
 * and Ignores both read the flags, so an arrow still in hand neither kills nor sticks.
 */
#include "game/weapons/Arrow.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Layers.h"
#include "engine/core/MathConventions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"

ENGINE_REFLECT(Arrow) { t.Field("_force", &Arrow::_force); }

void Arrow::OnEnable() {
  Projectile::OnEnable();
  _cantTouch.clear();
  // Shoot can move the arrow out of the thrower's hierarchy, so this search has to come before it.
  // With no Character above, the list stays empty.
  if (Character* thrower = GetComponentInParent<Character>())
    for (engine::Transform* part : thrower->gameObject().GetComponentsInChildren<engine::Transform>())
      _cantTouch.emplace_back(part);
}

void Arrow::Shoot(std::optional<glm::vec3> direction) {
  if (GAME && GAME->trash()) transform().SetParent(GAME->trash(), true);
  _isShot = true;
  MarkLaunched();
  const glm::vec3 heading = direction.value_or(transform().forward());
  if (glm::length(heading) > 0) transform().SetRotation(engine::LookRotation(heading));  // point first
  if (engine::Rigidbody* body = _rigidbody.Get()) {
    body->SetIsKinematic(false);
    body->SetUseGravity(false);
    // heading is not normalised, so its length scales the launch: length 2 with _force 1000 pushes
    // with 2000, and a zero heading gives no push.
    body->AddForce(heading * _force, engine::ForceMode::Force);
  }
  InvokeCallback(LIFETIME, [this] { engine::Destroy(&gameObject()); });
}

bool Arrow::KillsOnContact(const Character& fighter) const { return _isShot && !_isStuck && CanHarm(fighter); }

bool Arrow::Ignores(const engine::Collider& other) const {
  const engine::GameObject& object = other.gameObject();
  if (object.CompareTag("Weapon")) return true;
  const int layer = object.layer();
  if (layer == engine::Layers::NameToLayer("Weapon")) return true;
  if (layer == engine::Layers::NameToLayer("Check")) return true;
  if (layer == engine::Layers::NameToLayer("Ground")) {
    const engine::MeshRenderer* look = object.GetComponent<engine::MeshRenderer>();
    if (!look || !look->enabled()) return true;
  }
  const engine::Transform* touched = &other.transform();
  if (std::any_of(_cantTouch.begin(), _cantTouch.end(),
                  [touched](const engine::Handle<engine::Transform>& part) { return part.Get() == touched; }))
    return true;
  return !_isShot || _isStuck;
}

void Arrow::OnTriggerEnter(engine::Collider& other) {
  if (Ignores(other)) return;
  StickInto(other.transform());
}

void Arrow::StickInto(engine::Transform& target) {
  // Set first, as the collider stays on until the deferred call below and further contacts must
  // already be ignored.
  _isStuck = true;
  if (engine::Rigidbody* body = _rigidbody.Get()) body->SetIsKinematic(true);
  transform().SetParent(&target, true);
  InvokeCallback(0, [this] {
    if (engine::Collider* collider = _collider.Get()) collider->SetEnabled(false);
  });
  // The arrow is now a child of what it hit and may be destroyed with it before the tween ends, so
  // the callback tests a handle.
  engine::TweenScale(transform(), glm::vec3(0), STICK_SHRINK_TIME)
      .SetEase(engine::Ease::InElastic)
      .OnComplete([self = engine::Handle<engine::GameObject>(&gameObject())] {
        if (self) engine::Destroy(self.Get());
      });
}
