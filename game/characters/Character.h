#pragma once
// Character: the fighter component of the player's fighter and of every bot.
//
// So far: the fighter's state (alive, controllable, speed, invincibility), its nickname and score
// record, the shared speed rule, the reaction to game-state changes and the small operations the
// arena and the roster call. Motion, combat, weapon handling, climbing and looks come with their own
// parts of the fighter.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "game/core/Game.h"
#include "game/core/VDBehaviour.h"
#include "game/ui/Menus.h"

namespace engine {
class AnimationClip;
}
class IAPlayer;
class Weapon;
class ClimbBehaviour;
class BonusBehaviour;
class Pseudo;
namespace engine {
class MeshRenderer;
}
class AnimatorManager;
class FootStep;

class Character : public VDBehaviour {
  ENGINE_COMPONENT(Character, VDBehaviour)

 public:
  // Class-wide values shared by every fighter.
  static constexpr float CHECK_FLOOR_DISTANCE = 0.45f;
  static constexpr float KNOCK_COOLDOWN = 5;
  static constexpr float JUMP_FORCE = 200000;
  static constexpr float JUMP_FORWARD = 100000;
  static constexpr float NB_JUMP_ANIM = 4;
  static constexpr float PLAYER_SPEED_MULTIPLIER = 1.25f;
  static constexpr float SPEED_ROTATION = 12;
  static constexpr float SPEED_ACCELERATION = 0.24f;
  static inline const std::string WEAPON_NAME = "Weapon";
  /// Base ground speed of every fighter [Units: m/s]; bonuses, the shield and weapons change it.
  static inline float SPEED = 1.75f;
  static inline float INITIAL_SPEED = 1.75f;
  static inline float lastKillTime = 0;

  // Template references.
  engine::Handle<engine::GameObject> crown;
  /// The nickname label.
  engine::Handle<Pseudo> pseudo;
  /// The body's skin: the renderers that take the fighter's colour.
  std::vector<engine::Handle<engine::MeshRenderer>> bodyParts;
  /// Effect at the final kill; dust on landing (templates).
  engine::Handle<engine::GameObject> fxWin;
  engine::Handle<engine::GameObject> fxJumpImpact;
  /// Root of the ragdoll bones; the point at the feet the floor probe starts from.
  engine::Handle<engine::Transform> ragdoll;
  engine::Handle<engine::Transform> groundCheck;

  engine::Transform* handRight() const { return _handRight.Get(); }
  engine::Transform* handLeft() const { return _handLeft.Get(); }
  /// The first held weapon, or none.
  Weapon* GetWeapon() const;
  /// The first held weapon's zoom, or 1 when unarmed: how far the game camera backs off.
  float GetWeaponZoom() const;
  /// Every body below `ragdoll` not tagged "Weapon": velocity zero, kinematic = !enable,
  /// gravity = enable; every such collider enabled = enable.
  void EnableRagdoll(bool enable);
  bool isGiant() const;
  float GiantScale() const;
  /// Layers the floor probes hit ("Ground").
  std::uint32_t whatIsGround() const { return _whatIsGround; }
  /// Clip of the "Attack" slot while unarmed, and the default clip of the "RunLegs" slot.
  std::shared_ptr<engine::AnimationClip> walkClip;
  std::shared_ptr<engine::AnimationClip> legsClip;

  bool isAlive() const { return _isAlive; }
  void SetIsAlive(bool alive) { _isAlive = alive; }
  bool isControlable() const { return _isControlable; }
  void SetIsControlable(bool controllable) { _isControlable = controllable; }
  float speed() const { return _speed; }
  void SetSpeedValue(float s) { _speed = s; }
  UiScorePanel::PlayerData& infos() { return _infos; }
  const UiScorePanel::PlayerData& infos() const { return _infos; }
  float timerInvicibility() const { return _timerInvicibility; }

  /// Names the fighter ("You" for the player's) and brings it to life.
  void Init(const std::string& pseudo);
  /// Makes this fighter a bot: attaches its controller.
  void SetIA();
  /// The fighter's colour: its record (and later its body and footprints) take it.
  void InitColor(const engine::Color& color);
  void GameStateChanged(Game::States newState);
  bool IsPlayer() const;
  IAPlayer* GetAgent() const;
  /// Top speed now: SPEED, times 1.25 for the player's fighter, times the held weapon's speedDelta.
  float GetSpeed() const;
  /// SPEED = value, for every fighter.
  void SetSpeed(float value);
  /// SPEED = INITIAL_SPEED + boost, for every fighter.
  void Boost(float boost);
  void SetInvincibility(float time) { _timerInvicibility = time; }
  /// Whether the fighter is within the game camera's view, widened by `ratio` on every side:
  /// -ratio < x < 1 + ratio and -ratio < y < 1 + ratio in viewport fractions, and in front (z > 0).
  bool IsVisibleOnScreen(float ratio) const;
  /// Forwards to the footprint dropper.
  void InitFootPrints();
  /// Neither climbing nor falling: footprints may be left.
  bool CanDropFoot() const;
  bool isFalling() const { return _isFalling; }
  void SetFalling(bool falling) { _isFalling = falling; }

  // Animation, through the fighter's animator.
  void PlayAnimation(const std::string& state);
  void SetAnimationBool(const std::string& key, bool mode);
  void SetAnimationTrigger(const std::string& key);
  void SetAnimationSpeed(float value);
  /// Sets the float parameter `key`.
  void SetAnimationInt(const std::string& key, float value);
  AnimatorManager* animatorManager() const;
  FootStep* foots() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  friend struct CharacterTestAccess;  // lets tests hold a stand-in weapon before weapons can be taken
  bool _isAlive = false;
  bool _isFalling = false;
  engine::Handle<AnimatorManager> _animatorManager;
  engine::Handle<ClimbBehaviour> _climbingBehaviour;
  engine::Handle<BonusBehaviour> _bonusBehaviour;
  engine::Handle<engine::Transform> _handRight;
  engine::Handle<engine::Transform> _handLeft;
  std::vector<engine::Handle<Weapon>> _weapons;
  std::uint32_t _whatIsGround = 0;
  engine::Handle<FootStep> _foots;
  bool _isControlable = false;
  float _speed = 0;
  float _timerInvicibility = 0;
  engine::Handle<IAPlayer> _IAAgent;
  UiScorePanel::PlayerData _infos;
};
