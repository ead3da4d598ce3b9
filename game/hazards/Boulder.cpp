/*
 * Drives a rolling stone until it hits a fighter or falls too low. Awake draws one spin that
 * FixedUpdate applies on each physics step; both endings go through Destroy, whose _bursting flag
 * keeps the burst single.
 */
#include "game/hazards/Boulder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/ResourcesManager.h"
#include "game/hazards/HazardBlows.h"
#include "game/hazards/HazardSound.h"

ENGINE_REFLECT(Boulder) { t.Operation("Destroy", &Boulder::Destroy); }

void Boulder::Awake() {
  VDBehaviour::Awake();
  _rigidbody = GetComponent<engine::Rigidbody>();
  const float z = engine::Random::Range(-TORQUE_FORCE, TORQUE_FORCE);
  // The lower bound of 0.5 keeps the spin about x positive, so stones are all driven the same way
  // about that axis.
  const float x = engine::Random::Range(0.5f, 2 * TORQUE_FORCE);
  _torque = glm::vec3(x, 0, z);
}

void Boulder::FixedUpdate() {
  // Scaled by mass so that heavy and light stones turn alike: a spin of 2 on a 10 kg stone gives
  // 20 N·m.
  if (engine::Rigidbody* body = _rigidbody.Get()) body->AddTorque(_torque * body->mass(), engine::ForceMode::Force);
  if (transform().position().y < FALL_HEIGHT) Destroy();
}

void Boulder::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject.Get();
  // Removal waits for the end of the frame, so further contacts can still arrive after the burst.
  if (!other || _bursting) return;
  Character* fighter = other->GetComponent<Character>();
  if (!fighter) return;
  // The stone's momentum goes into the fighter: without it a bot would stand fast on its crowd.
  if (engine::Rigidbody* body = _rigidbody.Get())
    HazardPush(*fighter, body->velocity() * body->mass(), engine::ForceMode::Impulse);
  HazardKnockOut(*fighter, KNOCK_TIME, "Boulder");
  Destroy();
}

void Boulder::Destroy() {
  if (_bursting) return;
  _bursting = true;
  if (RESOURCESMANAGER) {
    if (engine::GameObject* effect = RESOURCESMANAGER->GetPrefab(ResourcesManager::BOULDER_EFFECT)) {
      engine::Transform* trash = GAME ? GAME->trash() : nullptr;
      engine::GameObject* burst = engine::Instantiate(*effect, transform().position(), glm::quat(1, 0, 0, 0), trash);
      PlayHazardSound("BoulderBreak", burst->transform());
    }
  }
  // The engine:: prefix matters: a bare Destroy would name this method.
  engine::Destroy(&gameObject());
}
