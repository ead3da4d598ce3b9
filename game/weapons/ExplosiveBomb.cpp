/*
 * Runs a thrown bomb from fuse to clean-up. Awake starts the fuse, so the countdown runs whether
 * or not Shoot follows; Shoot lets the body fall. When the fuse ends, Explode plays a short pulse
 * whose tween callbacks lead to Blast, which requests the deaths, hides the object and schedules
 * its destruction. The thrower is looked up at the blast, not at the launch, for both the radius
 * and the harm test.
 */
#include "game/weapons/ExplosiveBomb.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VDManager.h"
#include "game/services/SoundManager.h"
#include "game/weapons/FighterLink.h"

ENGINE_REFLECT(ExplosiveBomb) {
  t.Field("colorRed", &ExplosiveBomb::colorRed);
  // Awake schedules the fuse with the string "Explode", so that string and the name registered
  // here must stay the same.
  t.Operation("Explode", &ExplosiveBomb::Explode);
}

void ExplosiveBomb::Awake() {
  Projectile::Awake();
  _initialScale = transform().localScale();
  _meshRenderer = GetComponentInChildren<engine::MeshRenderer>(true);
  _rigidbody = GetComponentInChildren<engine::Rigidbody>(true);
  Invoke("Explode", FUSE_TIME);
}

void ExplosiveBomb::OnEnable() {
  // Only the body: the bomb's collider is not needed by its own rules.
  _rigidbody = GetComponent<engine::Rigidbody>();
}

void ExplosiveBomb::Shoot(std::optional<glm::vec3>) {
  if (GAME && GAME->trash()) transform().SetParent(GAME->trash(), true);
  MarkLaunched();
  if (engine::Rigidbody* body = _rigidbody.Get()) {
    // A kinematic body ignores gravity, so both settings are needed for the bomb to fall.
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
  }
}

float ExplosiveBomb::BlastRadius(bool throwerIsPlayer, float giantScale) {
  // The giant scale is used directly as metres: a player at scale 1.5 gets a 1.5 m radius, while a
  // bot's bomb keeps 1 m whatever scale is passed.
  return throwerIsPlayer ? giantScale : EXPLOSION_RADIUS;
}

float ExplosiveBomb::BlastRadius() const {
  const Character* thrower = character.Get();
  const bool byPlayer = thrower && thrower->IsPlayer();
  return BlastRadius(byPlayer, byPlayer ? thrower->GiantScale() : 1.0f);
}

void ExplosiveBomb::Explode() {
  // Explode can be called directly as well as by the fuse; the flag, raised before the pulse
  // begins, keeps a second call from starting another blast.
  if (_hasExploded) return;
  _hasExploded = true;
  if (engine::MeshRenderer* look = _meshRenderer.Get())
    engine::TweenColor(*look, &engine::MeshRenderer::color, &engine::MeshRenderer::SetColor, colorRed, 0.25f);
  engine::Transform* model = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
  if (!model) {
    Blast();
    return;
  }
  // The pulse lasts 0.1 + 0.05 = 0.15 s and the bomb may be destroyed meanwhile, for example by
  // the arena rule; handles let the callbacks notice that, where a raw `this` would dangle.
  engine::Handle<ExplosiveBomb> self(this);
  engine::Handle<engine::Transform> pulse(model);
  engine::TweenScale(*model, _initialScale * 1.2f, 0.1f).OnComplete([self, pulse] {
    ExplosiveBomb* bomb = self.Get();
    engine::Transform* part = pulse.Get();
    if (!bomb || !part) return;
    engine::TweenScale(*part, bomb->_initialScale * 0.85f, 0.05f).OnComplete([self] {
      if (ExplosiveBomb* b = self.Get()) b->Blast();
    });
  });
}

void ExplosiveBomb::Blast() {
  const glm::vec3 centre = transform().position();
  engine::Transform* trash = GAME ? GAME->trash() : nullptr;
  if (engine::GameObject* effect =
          RESOURCESMANAGER ? RESOURCESMANAGER->GetPrefab(ResourcesManager::SMALL_EXPLOSION_PREFAB) : nullptr)
    engine::Instantiate(*effect, centre, glm::quat(1, 0, 0, 0), trash);

  // The query's pointers are for immediate use, and a death may disable colliders: take handles first.
  std::vector<engine::Handle<engine::Collider>> inReach;
  for (engine::Collider* collider : engine::Physics::OverlapSphere(centre, BlastRadius()))
    inReach.emplace_back(collider);
  std::vector<engine::Handle<Character>> struck;
  for (const engine::Handle<engine::Collider>& handle : inReach) {
    engine::Collider* collider = handle.Get();
    Character* fighter = collider ? collider->GetComponentInChildren<Character>() : nullptr;
    if (!fighter || !CanHarm(*fighter)) continue;
    if (std::any_of(struck.begin(), struck.end(), [fighter](const auto& h) { return h.Get() == fighter; })) continue;
    struck.emplace_back(fighter);
    const glm::vec3 point = collider->ClosestPointOnBounds(fighter->transform().position());
    FighterLink::Current().Die(*fighter, point, CreditedWeapon(), DEATH_FORCE);
  }

  GoOutOfSight();
  if (Vandrel::GameUtils::VDManager* publisher = vdManager())
    if (Vandrel::GameUtils::SoundManager* sounds = publisher->soundManager())
      sounds->PlayEffect("Explosion", 0.8f, 1, &transform(), 50, false, std::to_string(gameObject().GetInstanceID()),
                         0.03f);
  engine::Destroy(&gameObject(), SOUND_TIME);
}

void ExplosiveBomb::GoOutOfSight() {
  for (engine::MeshRenderer* look : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
    look->SetEnabled(false);
  for (engine::Collider* collider : gameObject().GetComponentsInChildren<engine::Collider>(true))
    collider->SetEnabled(false);
  // With its colliders off, a dynamic body would fall through the floor and carry the sound along;
  // a kinematic one stays in place until it is destroyed.
  if (engine::Rigidbody* body = _rigidbody.Get()) body->SetIsKinematic(true);
}
