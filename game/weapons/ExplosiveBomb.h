#pragma once
// ExplosiveBomb: the Bomb's projectile. It drops from the weapon under gravity and, FUSE_TIME after
// it was made, pulses red and explodes, killing every fighter within reach but its thrower.
//
// Creation: the bomb notes its local scale, its first mesh renderer and schedules Explode. Shoot:
// re-parented to the game's trash, made dynamic with gravity; the direction is not used.
//
// Explode(): the mesh's colour turns to `colorRed` over 0.25 s while the bomb's first child swells to
// 1.2 times the initial scale in 0.1 s and falls back to 0.85 times in 0.05 s; then the blast:
//   - a "SmallExplosion" effect at the bomb's position, under the game's trash;
//   - every collider within BlastRadius of the bomb is looked at in the order the physics query gives
//     them; a fighter on it (or below it) that the bomb can harm (Projectile::CanHarm) is asked to die
//     once (blood at the point of that collider's bounds closest to the fighter, the thrower's weapon
//     credited, force DEATH_FORCE) — a fighter with several colliders in reach is asked once;
//   - the bomb goes out of sight (renderers, colliders and body off) and the "Explosion" sound plays
//     on it (0.8 volume, 50 m); it is destroyed SOUND_TIME later, once the sound has played out. (A
//     deactivated object would silence a sound attached to it, and an inactive bomb left under the
//     trash for the rest of the game would pile up.)
// The radius is EXPLOSION_RADIUS, or the player's giant scale when the player's fighter threw it.

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "game/weapons/Projectile.h"

namespace engine {
class MeshRenderer;
}

class ExplosiveBomb : public Projectile {
  ENGINE_COMPONENT(ExplosiveBomb, Projectile)

 public:
  /// Blast radius at normal size [Units: m].
  static constexpr float EXPLOSION_RADIUS = 1;
  /// From creation to explosion [Units: s of game clock].
  static constexpr float FUSE_TIME = 1;
  static constexpr float DEATH_FORCE = 90;
  /// How long the spent bomb stays (invisible) for its sound [Units: s].
  static constexpr float SOUND_TIME = 1.5f;

  /// The colour the bomb turns before it explodes (template).
  engine::Color colorRed{1, 0.1f, 0.1f, 1};

  void Shoot(std::optional<glm::vec3> direction) override;
  void Explode();
  /// EXPLOSION_RADIUS, or `giantScale` when the thrower is the human player's fighter [Units: m].
  static float BlastRadius(bool throwerIsPlayer, float giantScale);
  /// The radius for this bomb's thrower now.
  float BlastRadius() const;
  bool hasExploded() const { return _hasExploded; }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void Blast();
  void GoOutOfSight();

  glm::vec3 _initialScale{1};
  engine::Handle<engine::MeshRenderer> _meshRenderer;
  bool _hasExploded = false;
};
