#pragma once
// Boulder: a rolling stone dropped by a BoulderGenerator. It spins with a random torque drawn when
// it is created (mostly forward about x, some sideways about z), rolls under physics, knocks out the
// first fighter it touches for 1 s and bursts (a "BoulderEffect" under the game's trash); a boulder
// that falls below -5 m (off the island) bursts too. Walls and the ground leave it rolling.

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class Rigidbody;
}

class Boulder : public VDBehaviour {
  ENGINE_COMPONENT(Boulder, VDBehaviour)

 public:
  /// Bound of the random spin [Units: N·m per kg of the boulder's mass].
  static inline float TORQUE_FORCE = 3;
  /// Below this height a boulder has left the island [Units: m].
  static constexpr float FALL_HEIGHT = -5;
  /// Length of the knock-out it gives [Units: s].
  static constexpr float KNOCK_TIME = 1;

  /// The spin drawn at creation: x in [0.5, 2 TORQUE_FORCE], y 0, z in [-TORQUE_FORCE, TORQUE_FORCE].
  glm::vec3 torque() const { return _torque; }

  /// The burst: a "BoulderEffect" at the boulder's position under the game's trash, then the boulder
  /// goes (at the end of the frame).
  void Destroy();

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  glm::vec3 _torque{0.0f};
  engine::Handle<engine::Rigidbody> _rigidbody;
  bool _bursting = false;
};
