#pragma once
// ShadowDisplay: keeps a blob shadow on the ground under an object. Every fifth frame a ray goes
// straight down (at most maxDistance) on the layers the shadow lands on ("Default" and the arena's
// "Ground"); the shadow sits on the hit point, 2 cm up, scaled to min(maxSize, 1 / height), and
// vanishes (scale 0) when nothing is below. Disabling hides it; enabling shows it again.

#include <cstdint>

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

class ShadowDisplay : public VDBehaviour {
  ENGINE_COMPONENT(ShadowDisplay, VDBehaviour)

 public:
  /// The shadow template.
  engine::Handle<engine::GameObject> shadow;
  float maxSize = 1;
  /// [Units: m]
  float maxDistance = 10;

  engine::GameObject* shadowInstance() const;
  /// Places the shadow now (what every fifth frame does).
  void Refresh();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _refresh = 0;
  engine::Handle<engine::GameObject> _shadow;
  std::uint32_t _layerMask = 0;
};
