#pragma once
// ActivateOther: switched scenery. Its objects (`toActivate`) follow its own enabled state: on when it
// becomes enabled, off when it becomes disabled or on Disable(). When the game starts playing, an
// ActivateOther that is active and enabled switches them on again; objects under one that was
// disabled stay off.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/core/VDBehaviour.h"
#include "game/hazards/PlayingSubscription.h"

class ActivateOther : public VDBehaviour {
  ENGINE_COMPONENT(ActivateOther, VDBehaviour)

 public:
  /// The objects it switches.
  std::vector<engine::Handle<engine::Transform>> toActivate;

  void Launch(Game::States states);
  /// Switches every object of toActivate off.
  void Disable();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetAll(bool active);
  PlayingSubscription _subscription;
};
