#pragma once
// Train: a moving object (its motion comes from the arena template: a kinematic body driven along
// its path, see TrainPath.h) that knocks out for 1.5 s any fighter it hits.

#include "game/core/VDBehaviour.h"

class Train : public VDBehaviour {
  ENGINE_COMPONENT(Train, VDBehaviour)

 public:
  static constexpr float KNOCK_TIME = 1.5f;  ///< [Units: s]

 protected:
  void OnCollisionEnter(const engine::Collision& collision) override;
};
