#pragma once
// ThunderGenerator: a thunder strike every 3 s once the game plays (first 3 s after play starts), for
// as long as its arena exists. Each strike is announced by the warning spotlight `target`, placed 10 m
// above a random point within MAP_RADIUS of the world origin: it brightens to 20 over 2 s while its
// cone opens to 12 degrees over 2.5 s; when the cone is open the light goes dark and a "Thunder"
// strike (particles that knock out what they touch, see Thunder.h) falls from where it was, as the
// generator's child.

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"
#include "game/hazards/PlayingSubscription.h"

namespace engine {
class Light;
}

class ThunderGenerator : public VDBehaviour {
  ENGINE_COMPONENT(ThunderGenerator, VDBehaviour)

 public:
  /// Radius of the strike area around the world origin [Units: m].
  static inline float MAP_RADIUS = 6;
  static constexpr float FIRST_DELAY = 3;         ///< [Units: s]
  static constexpr float PERIOD = 3;              ///< [Units: s]
  static constexpr float LIGHT_HEIGHT = 10;       ///< [Units: m]
  static constexpr float LIGHT_INTENSITY = 20;    ///< at the end of the warning
  static constexpr float INTENSITY_TIME = 2;      ///< [Units: s]
  static constexpr float LIGHT_SPOT_ANGLE = 12;   ///< [Units: degrees]
  static constexpr float SPOT_ANGLE_TIME = 2.5f;  ///< the warning's length [Units: s]

  /// The warning spotlight (a child of the generator in the arena template).
  engine::Handle<engine::Light> target;

  void Launch(Game::States state);
  void GenerateThunder();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Strike();
  PlayingSubscription _subscription;
};
