/*
 * Runs the bomb from its fall to its blast. Contact with the ground calls Explode, which sets
 * _exploding and plays a short scale tween on the first child; the tween's end calls Blast, which
 * spawns the effect, strikes the fighters in range and switches the object off. This happens once
 * per bomb, since _exploding is not reset.
 */
#include "game/hazards/BombTrap.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTweens.h"
#include "engine/tween/Tweens.h"
#include "game/characters/Character.h"
#include "game/core/ResourcesManager.h"
#include "game/hazards/HazardBlows.h"
#include "game/hazards/HazardSound.h"

ENGINE_REFLECT(BombTrap) {
  t.Field("colorRed", &BombTrap::colorRed);
  t.Operation("Explode", &BombTrap::Explode);
}

void BombTrap::Awake() {
  VDBehaviour::Awake();
  _meshRenderer = GetComponentInChildren<engine::MeshRenderer>(true);
  _rigidbody = GetComponentInChildren<engine::Rigidbody>(true);
}

void BombTrap::FixedUpdate() {
  engine::Rigidbody* body = _rigidbody.Get();
  // Acceleration mode ignores mass, so light and heavy bombs gain the same extra speed; a
  // kinematic body is skipped.
  if (body && !body->isKinematic()) body->AddForce(glm::vec3(0, -EXTRA_GRAVITY, 0), engine::ForceMode::Acceleration);
}

void BombTrap::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().layer() == engine::Layers::NameToLayer("Ground")) Explode();
}

void BombTrap::Explode() {
  if (_exploding) return;
  _exploding = true;
  if (engine::MeshRenderer* renderer = _meshRenderer.Get()) engine::TweenMaterialColor(*renderer, colorRed, 0.25f);
  engine::Transform& self = transform();
  // Without a child there is nothing to scale, so the blast comes at once.
  if (self.childCount() == 0) {
    Blast();
    return;
  }
  engine::Transform& shell = *self.GetChild(0);
  // A weak handle rather than a plain pointer: the bomb may be destroyed before the tween ends.
  engine::Handle<BombTrap> bomb(this);
  engine::TweenSequence()
      .Append(engine::TweenScale(shell, glm::vec3(0.65f), 0.1f))
      .Append(engine::TweenScale(shell, glm::vec3(0.35f), 0.05f))
      .OnComplete([bomb] {
        if (BombTrap* b = bomb.Get()) b->Blast();
      });
}

void BombTrap::Blast() {
  const glm::vec3 centre = transform().position();
  if (RESOURCESMANAGER) {
    if (engine::GameObject* effect = RESOURCESMANAGER->GetPrefab(ResourcesManager::EXPLOSION_PREFAB)) {
      engine::GameObject* blast =
          engine::Instantiate(*effect, centre, glm::quat(1, 0, 0, 0), GAME ? GAME->trash() : nullptr);
      PlayHazardSound("Explosion", blast->transform());
    }
  }
  std::vector<Character*> thrown;
  for (engine::Collider* collider : engine::Physics::OverlapSphere(centre, EXPLOSION_RADIUS)) {
    Character* fighter = collider->gameObject().GetComponentInChildren<Character>();
    if (!fighter || std::find(thrown.begin(), thrown.end(), fighter) != thrown.end()) continue;
    thrown.push_back(fighter);
    const glm::vec3 away = fighter->transform().position() - centre;
    const float length = glm::length(away);
    // Dividing by a length near zero would give an unusable direction. The push has the same size
    // at any distance: an offset of (0, 0, 2) has length 2 and gives (0, 0, 80000) with the
    // default force.
    if (length > 1e-6f) HazardPush(*fighter, away / length * EXPLOSION_FORCE, engine::ForceMode::Force);
    HazardKnockOut(*fighter, KNOCK_TIME, "Bomb");
  }
  gameObject().SetActive(false);
}
