#pragma once
// FireEvent: a fire vent. From the arena's creation, whatever the game is doing, it burns for 3 s
// every 10 s (first after 10 s): its flames play and its trigger collider is on; a fighter entering
// the trigger then is knocked out for 3 s. Between burns the trigger is off and the vent touches
// nobody.

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class Collider;
class ParticleSystem;
}  // namespace engine

class FireEvent : public VDBehaviour {
  ENGINE_COMPONENT(FireEvent, VDBehaviour)

 public:
  static constexpr float FIRST_DELAY = 10;  ///< [Units: s]
  static constexpr float PERIOD = 10;       ///< [Units: s]
  static constexpr float BURN_TIME = 3;     ///< [Units: s]
  static constexpr float KNOCK_TIME = 3;    ///< [Units: s]

  /// One burn: flames, the trigger on, and off again BURN_TIME later.
  void Furnace();
  bool burning() const;

 protected:
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Handle<engine::Collider> _collider;
  engine::Handle<engine::ParticleSystem> _fire;
};
