#pragma once
// Bouncer: a jump pad. A fighter stepping onto its trigger makes the pad spring (animation trigger
// "Bounce", restarted by every fighter; its first child particle system puffs) and is thrown onto
// `spot`, on an arc `strength` metres high. Fighters one after the other all land on the same spot.
// Each throw is logged ("bounce", with the fighter's name and the spot).

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

class Bouncer : public VDBehaviour {
  ENGINE_COMPONENT(Bouncer, VDBehaviour)

 public:
  /// Height of the throw's arc [Units: m].
  float strength = 3;
  /// Where fighters land (a point of the arena template).
  engine::Handle<engine::Transform> spot;

 protected:
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Handle<engine::Animator> _animator;
};
