#pragma once
// Canon: fires a bomb every 7 s once the game plays, the first at the moment play starts, for as long
// as its arena exists. Each shot puts a "Bomb" at the cannon (under the game's trash) and lobs it in
// one arc, 2 m high, over 4.5 s to 5 m above a random point within MAP_RADIUS of the world origin,
// where the warning spotlight `target` shines (brightening to 20 over 3 s, its cone opening to 12
// degrees over 5 s, then dark). At the top of its fall the bomb's body turns dynamic: it drops and
// explodes on the ground (BombTrap.h).

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"
#include "game/hazards/PlayingSubscription.h"

namespace engine {
class Light;
}

class Canon : public VDBehaviour {
  ENGINE_COMPONENT(Canon, VDBehaviour)

 public:
  /// Radius of the landing area around the world origin [Units: m].
  static inline float MAP_RADIUS = 7;
  static constexpr float PERIOD = 7;             ///< [Units: s]
  static constexpr float LIGHT_HEIGHT = 10;      ///< [Units: m]
  static constexpr float LIGHT_INTENSITY = 20;   ///< at the end of the warning
  static constexpr float INTENSITY_TIME = 3;     ///< [Units: s]
  static constexpr float LIGHT_SPOT_ANGLE = 12;  ///< [Units: degrees]
  static constexpr float SPOT_ANGLE_TIME = 5;    ///< [Units: s]
  static constexpr float DROP_HEIGHT = 5;        ///< where the arc ends, above the ground [Units: m]
  static constexpr float JUMP_POWER = 2;         ///< height of the arc [Units: m]
  static constexpr float FLIGHT_TIME = 4.5f;     ///< [Units: s]

  /// The warning spotlight (a child of the cannon in the arena template).
  engine::Handle<engine::Light> target;

  void Launch(Game::States state);
  void Shoot();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  PlayingSubscription _subscription;
};
