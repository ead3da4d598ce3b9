/*
 * Turns the player's running and blocking with the shield into calls on the fighter. Update feeds
 * the link's movement and heading to StepBoost, which keeps the boost and the last heading between
 * frames, and hands the result to the holder; OnTriggerEnter deals with blocks. Both start from
 * PlayerHolder, which finds nobody until Start has resolved the weapon.
 */
#include "game/weapons/ShieldBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/Collider.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/ResourcesManager.h"
#include "game/weapons/FighterLink.h"
#include "game/weapons/Weapon.h"

ENGINE_REFLECT(ShieldBehaviour) {}

float ShieldBehaviour::HeadingChange(float previous, float current) {
  // Headings of the same sign lie on the same side, so their plain difference is the change. A
  // zero heading falls through to the cases below: 0 to 50 goes round the front and gives 50.
  if (previous * current > 0) return std::abs(previous - current);
  // Opposite sides: round the back when the previous heading pointed backwards, else round the front.
  const bool backwards = std::cos(previous * 3.14159265f / 180.0f) < 0;
  // From 160 to -150 this gives 20 + 30 = 50 degrees.
  if (backwards) return (180 - std::abs(previous)) + (180 - std::abs(current));
  return std::abs(current) + std::abs(previous);
}

bool ShieldBehaviour::StepBoost(bool moving, float heading, float deltaTime) {
  if (!moving) {
    // `_previousAngle` is left alone here, so the first running frame is compared with the heading
    // of the last running one.
    _boost = RESET_BOOST;
    return false;
  }
  if (HeadingChange(_previousAngle, heading) > MAX_ANGLE)
    _boost = RESET_BOOST;
  else
    _boost += BOOST_RATE * deltaTime;
  _previousAngle = heading;
  _boost = std::clamp(_boost, 0.0f, MAX_BOOST);
  return true;
}

Character* ShieldBehaviour::PlayerHolder() const {
  const Weapon* shield = _weapon.Get();
  Character* holder = shield ? shield->character() : nullptr;
  return holder && holder->IsPlayer() ? holder : nullptr;
}

void ShieldBehaviour::Start() { _weapon = GetComponent<Weapon>(); }

void ShieldBehaviour::Update() {
  Character* holder = PlayerHolder();
  if (!holder) return;
  const FighterLink& link = FighterLink::Current();
  if (StepBoost(link.IsMoving(*holder), link.JoystickAngle(*holder), engine::Time::deltaTime())) holder->Boost(_boost);
}

void ShieldBehaviour::OnTriggerEnter(engine::Collider& other) {
  Character* holder = PlayerHolder();
  if (!holder) return;
  const Weapon* struck = other.GetComponentInParent<Weapon>();
  const Character* striker = struck ? struck->character() : nullptr;
  if (!striker || !striker->isAlive()) return;
  if (engine::GameObject* block =
          RESOURCESMANAGER ? RESOURCESMANAGER->GetPrefab(ResourcesManager::BLOCK_EFFECT) : nullptr)
    engine::Instantiate(*block, transform().position() + glm::vec3(0, 0.3f, 0), transform().rotation(),
                        GAME ? GAME->trash() : nullptr);
  // Given even when no effect prefab is found: the protection does not depend on the visual.
  holder->SetInvincibility(BLOCK_INVINCIBILITY);
}
