#pragma once
// ShieldBehaviour: sits on the shield weapon beside its Weapon. It acts only while the human
// player's fighter holds the shield (on a pedestal or in a bot's hand it does nothing) and gives two
// things:
//
// - A run boost. Every frame: standing still resets the boost to 0.5 (the speed is left alone);
//   running, a heading change of more than MAX_ANGLE since the last frame resets it to 0.5, a
//   smaller one adds 0.5 per second; the boost is kept in [0, 2] and the shared base speed becomes
//   the initial speed plus the boost (Character::Boost). Running straight from a standstill reaches
//   the full 2 after 3 s. Headings are the joystick's, in degrees in [-180, 180]; the change between
//   two frames is measured the short way round the back (170 to -170 is 20 degrees).
// - Blocking. When the shield's trigger meets a weapon held by a living fighter, a "Block" effect
//   appears 0.3 m above the shield (under the game's trash) and the player's fighter is invincible for
//   BLOCK_INVINCIBILITY, replacing any longer invincibility it had.

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class Collider;
}
class Character;
class Weapon;

class ShieldBehaviour : public VDBehaviour {
  ENGINE_COMPONENT(ShieldBehaviour, VDBehaviour)

 public:
  /// Largest heading change between two frames that keeps the boost growing [Units: degrees].
  static inline float MAX_ANGLE = 45;
  static constexpr float RESET_BOOST = 0.5f;
  static constexpr float MAX_BOOST = 2;
  /// Boost gained per second of steady running [Units: 1/s].
  static constexpr float BOOST_RATE = 0.5f;
  /// Invincibility given by a block [Units: s].
  static constexpr float BLOCK_INVINCIBILITY = 0.3f;

  /// The heading change from `previous` to `current` [Units: degrees].
  static float HeadingChange(float previous, float current);
  /// One frame of the boost rule for a holder that is `moving` along `heading` [Units: degrees]
  /// during `deltaTime` [Units: s]; returns whether the boost applies this frame (the holder runs).
  bool StepBoost(bool moving, float heading, float deltaTime);
  float boost() const { return _boost; }

  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  /// The shield's holder when that is the human player's fighter, else none.
  Character* PlayerHolder() const;

  float _boost = RESET_BOOST;
  float _previousAngle = 0;
  engine::Handle<Weapon> _weapon;
};
