/*
 * Supplies the harm test, kill credit and arena check that the projectile kinds share. The
 * thrower's handle is looked up at each call, so a projectile whose thrower has gone stops harming
 * and crediting anyone.
 */
#include "game/weapons/Projectile.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Map.h"

ENGINE_REFLECT(Projectile) {}

void Projectile::Shoot(std::optional<glm::vec3>) {}

bool Projectile::CanHarm(const Character& fighter) const {
  const Character* thrower = character.Get();
  return thrower && thrower != &fighter && fighter.isAlive();
}

Weapon* Projectile::CreditedWeapon() const {
  const Character* thrower = character.Get();
  return thrower ? thrower->GetWeapon() : nullptr;
}

bool Projectile::IsOutOfArena(const glm::vec3& position) {
  if (position.y < KILL_HEIGHT) return true;
  const Map* arena = GAME ? GAME->map() : nullptr;
  if (!arena) return false;
  // Distance is measured on the ground plane from the world origin: a playable radius of 20 gives
  // a reach of 30, so x = 24, z = 18 (exactly 30) still counts as inside.
  const float reach = arena->GetMapRadius() + OUT_OF_ARENA_MARGIN;
  return glm::length(glm::vec2(position.x, position.z)) > reach;
}

void Projectile::OnEnable() {
  _rigidbody = GetComponent<engine::Rigidbody>();
  _collider = GetComponent<engine::Collider>();
}

void Projectile::FixedUpdate() {
  if (_launched && IsOutOfArena(transform().position())) engine::Destroy(&gameObject());
}
