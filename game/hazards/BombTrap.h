#pragma once
// BombTrap: the cannon's bomb. It falls with extra gravity once its body is dynamic and explodes
// when its trigger touches something on the "Ground" layer (fighters, walls and water do nothing):
// it swells and reddens for a moment, then bursts ("Explosion" under the game's trash), throws every
// fighter within EXPLOSION_RADIUS outwards and knocks each out for 3 s, and goes inactive. A fighter
// exactly at the centre has no outward direction: it gets no push but is knocked out all the same.
// Each fighter is thrown once, however many of its colliders the blast reaches.

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class MeshRenderer;
class Rigidbody;
}  // namespace engine

class BombTrap : public VDBehaviour {
  ENGINE_COMPONENT(BombTrap, VDBehaviour)

 public:
  /// Blast radius [Units: m].
  static inline float EXPLOSION_RADIUS = 3;
  /// Push given to each fighter in reach, as a force over one physics step [Units: N].
  static inline float EXPLOSION_FORCE = 80000;
  /// Extra downward acceleration while falling [Units: m/s²].
  static constexpr float EXTRA_GRAVITY = 30;
  static constexpr float KNOCK_TIME = 3;  ///< [Units: s]

  /// Colour of the bomb just before the blast.
  engine::Color colorRed{1, 0.1f, 0.1f, 1};

  /// Starts the pulse; the blast follows 0.15 s later. Only the first call counts.
  void Explode();
  bool exploding() const { return _exploding; }

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Blast();
  engine::Handle<engine::MeshRenderer> _meshRenderer;
  engine::Handle<engine::Rigidbody> _rigidbody;
  bool _exploding = false;
};
