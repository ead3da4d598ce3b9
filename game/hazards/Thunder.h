#pragma once
// Thunder: sits on a thunder strike's particle system. A fighter its particles touch is knocked out
// for 0.5 s, once per strike however many particles touch it (one strike, one blow). The strike
// object removes itself LIFETIME seconds after it appears.

#include <vector>

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

class Character;

class Thunder : public VDBehaviour {
  ENGINE_COMPONENT(Thunder, VDBehaviour)

 public:
  static constexpr float KNOCK_TIME = 0.5f;  ///< [Units: s]
  static constexpr float LIFETIME = 2;       ///< how long the strike object stays [Units: s]

 protected:
  void Start() override;
  void OnParticleCollision(engine::GameObject& other) override;

 private:
  std::vector<engine::Handle<Character>> _struck;
};
