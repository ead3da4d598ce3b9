#pragma once
// Character: the fighter component of the player's fighter and of every bot.
//
// It holds the fighter's state (alive, controllable, moving, falling, heading, invincibility), its
// nickname and score record, the shared speed rule, the reaction to game-state changes, and moves the
// fighter (CharacterLocomotion.cpp): the heading and speed from movement requests, the per-step
// motion with acceleration and turning, the arena's circular border, the two floor probes that find
// falling and landing, the jumps, the scripted hop to a spot, and the way back to the start point
// from the water. Combat and weapon handling come with their own parts of the fighter.
//
// Motion, every physics step while the game is in Playing, for every fighter:
//   1. the border (MapLimits): the position one step ahead along the heading is kept within
//      Map::GetMapRadius() of the arena's centre; when it is not, the body is pulled in to
//      position * radius / distance and does not move forward that step (it still turns). This runs
//      for dead fighters too. A living fighter below OUT_OF_WORLD_HEIGHT is put back at its start
//      point, as if it had touched the water (see below).
//   2. dead or climbing: nothing more.
//   3. the floor probes (CheckFloor): a ray down from `groundCheck` (CHECK_FLOOR_DISTANCE long), else
//      a short ray forward from 0.1 above the feet (a fifth of that), both against "Ground" only.
//      Neither hits: the fighter is falling (the first airborne step makes a hop, LaunchJump with no
//      force). A hit after falling is a landing: a bot's controller is launched again, dust, the
//      "Landing" sound, and the body stops.
//      Every jump counts as falling from its start, so a fighter that jumps is not given a second
//      hop when its feet leave the ground; the probes wait TAKE_OFF_TIME after a jump, since the
//      ground is still within reach while it lifts off and that is no landing.
//   4. not controllable: nothing more (the speed is kept as it is).
//   5. speed += SPEED_ACCELERATION while moving, else -= 3 * SPEED_ACCELERATION, within
//      [0, GetSpeed()]; a moving fighter goes speed * step along its heading (a kinematic move of
//      its body) and turns towards its heading by at most SPEED_ROTATION degrees.
//   6. the invincibility timer counts down.
// The heading follows Move() only while the base animation layer plays a clip whose name starts
// with "Run", "NewWeapon", "Jump" or "Falling": a fighter does not turn while it strikes or lands.
// Bots never call Move: their navigation agent moves them (IAPlayer).
//
// Out of the world. A fighter below OUT_OF_WORLD_HEIGHT can only have slipped past the water (which
// fills everything below the island) or through the floor. Asking it to die would achieve nothing
// (a death request without a weapon leaves the fighter alive, so it would bleed, cry and, for the
// player, ask for a rescue again on every step); it is put back at its start point instead, exactly
// as the water does.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Handle.h"
#include "game/characters/RagdollRest.h"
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
class Collider;
class MeshRenderer;
class Rigidbody;
}  // namespace engine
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
  /// Below this height a living fighter is back at its start point [Units: m].
  static constexpr float OUT_OF_WORLD_HEIGHT = -10;
  /// After a jump the floor probes wait this long: the ground is still under the feet at first
  /// [Units: s of game clock].
  static constexpr float TAKE_OFF_TIME = 0.2f;
  /// The sounds of motion are heard up to this far [Units: m].
  static constexpr float SOUND_DISTANCE = 40;
  static inline const std::string WEAPON_NAME = "Weapon";
  /// Animation parameter ids: "WalkSpeed" (set from the held weapon) and the trigger "NewWeapon".
  static inline const int ANIMATION_SPEED = engine::Animator::ParameterId("WalkSpeed");
  static inline const int ANIMATION_NEWWEAPON = engine::Animator::ParameterId("NewWeapon");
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
  /// Runs the strike action of the weapon added last (WeaponEvents forwards the attack clip's event).
  void WeaponEvent();
  /// The first held weapon's zoom, or 1 when unarmed: how far the game camera backs off.
  float GetWeaponZoom() const;
  /// Every body below `ragdoll` not tagged "Weapon": velocity zero, kinematic = !enable,
  /// gravity = enable; every such collider enabled = enable.
  void EnableRagdoll(bool enable);
  bool isGiant() const;
  float GiantScale() const;
  /// The ragdoll's bodies: every Rigidbody below `ragdoll` not tagged "Weapon".
  std::vector<engine::Rigidbody*> RagdollBones() const;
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
  /// The same test on a point already projected to the viewport (UIArrows projects every enemy once
  /// a frame and also places its arrow from that point).
  static bool IsInViewport(const glm::vec3& viewport, float ratio);
  /// Forwards to the footprint dropper.
  void InitFootPrints();
  /// Neither climbing nor falling: footprints may be left.
  bool CanDropFoot() const;
  bool isFalling() const { return _isFalling; }
  void SetFalling(bool falling) { _isFalling = falling; }
  engine::Rigidbody* rigidbody() const;
  engine::Collider* collider() const;
  bool IsClimbing() const;

  // [SECTION] Locomotion (CharacterLocomotion.cpp)
  /// A movement request, heading `angle` in degrees (the joystick, every frame while held): it is
  /// remembered (GetRotationY) always; a living, controllable fighter then moves, and takes the
  /// heading if the clip playing allows it (see above).
  void Move(float angle);
  /// No movement requested: "Moving" off; the fighter slows down to a stop.
  void StopMove();
  bool Moving() const { return _isMoving; }
  /// The last angle passed to Move [Units: degrees].
  float GetRotationY() const { return _joystickAngle; }
  /// The heading the fighter moves along [Units: degrees].
  float heading() const { return _angle; }
  /// A jump with an extra force (world units of force, in the body's frame): the "Jumping" sound,
  /// then the player's Jump or a bot's IAJump (which also leaps forward).
  void LaunchJump(const glm::vec3& force);
  /// A hop backwards away from a wall (letting go of a climb): 40000 up and 20000 backwards.
  void JumpBack();
  /// A scripted arc to `spot`'s position, `strength` metres high, at 7 m/s along the ground line
  /// (bouncer pads). The fighter is not controllable meanwhile; it lands by the floor probe.
  void GoToSpot(const engine::Transform& spot, float strength);
  /// Back to the fighter's own start point, keeping its velocity; the camera snaps there for the
  /// player's fighter (touching the water, falling out of the world).
  void ReturnToStartPoint();

  // [SECTION] Weapon handling (CharacterWeapons.cpp)
  /// The list is not empty and its first entry exists.
  bool HasWeapon() const;
  /// Takes an ownerless weapon the fighter touched: it flies to the hand, the fighter is held still
  /// (collider off, kinematic, not controllable) until the flight ends, then the "Activate" effect.
  void EquipWeapon(Weapon& weapon);
  /// Takes the first weapon of `victim`, just killed by this fighter (the steal bonus).
  void StealWeapon(Character& victim);
  /// Replaces the held weapons by fresh catalogue copies of `weapon`'s kind (one per hand it uses:
  /// left then right for Both), under the hands' "weaponPos" holders; the shared SPEED is reset.
  void SetWeapon(Weapon& weapon);
  /// One held copy of `weapon` under `hand`'s grip point.
  void AddWeapon(const Weapon& weapon, engine::Transform* hand);
  /// Destroys every held copy; the attack slot plays walkClip again.
  void RemoveWeapons();
  /// The squash played when a weapon is taken: 0.7 of the scale, back in 1 s (out-elastic).
  void Shake();

  // [SECTION] Combat (CharacterCombat.cpp)
  /// Stuns the fighter for `time` seconds of game clock; ignored within KNOCK_COOLDOWN seconds of
  /// the start of the last accepted knock-out. The body is darkened (colour / 2) meanwhile. A
  /// knock-out taken is logged as a "knockout" event with its `cause` (a hazard's name, "Ball").
  /// Returns whether the fighter took it.
  bool KnockOut(float time, const std::string& cause);
  /// A request to kill the fighter (Die): blood at `fxPosition`, the kill credited to `weapon` (none:
  /// the fighter bleeds but lives), the ragdoll pushed by `deathForce`. Ignored while invincible or
  /// out of play; the player's fighter is offered a rescue first.
  void Die(const glm::vec3& fxPosition, Weapon* weapon, float deathForce);
  /// The death itself: blood, "Death" sound, kill sound, killer's score, ragdoll, end check.
  void _die(const glm::vec3& fxPosition, Weapon* weapon, float deathForce);
  /// Turns the fighter into a ragdoll pushed away from `target` (impulse on "mixamorig:Spine2").
  void KilledBy(const engine::Transform& target, Character* killer, float deathForce);
  /// When a corpse turns to scenery: its bones become kinematic with their colliders off, so physics
  /// no longer simulates them. Left simulated, a corpse's jointed limbs kept trembling a little above
  /// Bullet's sleep speed and never slept: each cost about 60 us a physics step until the next arena.
  /// The rule, checked every physics step from the death on (RagdollRest, RAGDOLL_REST):
  ///   - at rest: once every bone has been slower than 0.1 m/s and has turned slower than 0.5 rad/s
  ///     through the last 0.5 s, and no sooner than 1 s after death;
  ///   - at the latest RAGDOLL_SETTLE_TIME (4 s) after death, moving or not [Units: s of game clock].
  /// Meanwhile, while every bone is slower than 2 m/s and turns slower than 6 rad/s, the joints are
  /// solved 10 times a step instead of the 40 a falling body needs (PhysicsWorld's joints).
  /// Why these values (autoplay games, seeds 3 and 5, 266 deaths): a body thrown by the kill's push
  /// is still bouncing and rolling at 1-2 m/s two seconds on; 35% come to rest before the 4 s (at
  /// 2-4 s, median 3.2 s); once at rest by this rule, the bones left simulated moved at most 4 cm and
  /// turned 11 degrees in the next 0.5 s (a slow creep of 1-3 cm/s); larger movements came from a
  /// living fighter walking into the corpse, which scenery ignores. With 40 passes to the end the
  /// limbs kept a 0.1-0.3 rad/s tremble and only 19% came to rest. The calm passes change the six falls
  /// of the ragdoll test by 1 mm at most; below 10 passes a body at rest sags past its stops, and
  /// calm from 4 m/s a limb's blow on the floor drives a joint 55 degrees past one.
  /// Cost (bench_game, 60 s of play): Bullet's solver from 1,602 M to 1,214 M instructions with 10
  /// fighters and from 1,053 M to 751 M with 6, against a freeze at 4 s with 40 passes throughout.
  static constexpr float RAGDOLL_SETTLE_TIME = 4;
  static constexpr RagdollRest::Rule RAGDOLL_REST{.minTime = 1.0f,
                                                  .linearSpeed = 0.1f,
                                                  .angularSpeed = 0.5f,
                                                  .quietTime = 0.5f,
                                                  .calmLinearSpeed = 2.0f,
                                                  .calmAngularSpeed = 6.0f,
                                                  .calmSolverIterations = 10};
  /// Turns a dead fighter's fallen ragdoll to scenery (see RAGDOLL_SETTLE_TIME): EnableRagdoll(false),
  /// once; the rest watch ends.
  void FreezeRagdoll();
  /// Ends the game when the player is the last one alive, or is dead; then the combo text.
  void CheckWin(Character* killer);
  /// The player's kill praise: "PERFECT" within 0.4 s of the last one, else NICE / WOW / GOOD.
  void CheckCombos(Character* killer);
  void SetParticlesColor(engine::GameObject& fx) const;
  /// Shows a praise word to the player (the game's ShowMessages) and logs it as a "combo" event.
  static void ShowComboText(const std::string& text);
  /// The last praise word shown.
  static inline std::string lastComboText;

  // [SECTION] Weapons while climbing
  /// Switch the held weapons' colliders off and on: a climbing fighter's weapons cannot hit.
  void PauseWeapon();
  void ResumeWeapon();

  // Animation, through the fighter's animator.
  void PlayAnimation(const std::string& state);
  void SetAnimationBool(const std::string& key, bool mode);
  /// The same by the parameter's id (engine::Animator::ParameterId): for the calls made every
  /// step, which need not hash the name each time.
  void SetAnimationBool(int parameterId, bool mode);
  void SetAnimationTrigger(const std::string& key);
  void SetAnimationSpeed(float value);
  /// Sets the float parameter `key`.
  void SetAnimationInt(const std::string& key, float value);
  AnimatorManager* animatorManager() const;
  FootStep* foots() const;

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  /// The water rule: a collider tagged "Water" entering the fighter, while the game is in Playing.
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  friend struct CharacterTestAccess;  // lets tests hold a stand-in weapon before weapons can be taken
  /// The border; true when it pulled the fighter in this step.
  bool MapLimits();
  void CheckFloor();
  void Land();
  void Jump(const glm::vec3& forceExt);
  void IAJump(const glm::vec3& forceExt);
  /// A jump has begun: the fighter is airborne, and the probes leave it alone for TAKE_OFF_TIME.
  void TakeOff();
  /// "JumpAnim" = one of the NB_JUMP_ANIM variants, then the trigger "Jump".
  void PlayJumpAnimation();
  /// A sound of this fighter (positional, SOUND_DISTANCE, keyed by the fighter).
  void PlaySound(const std::string& name);
  bool HoldsWeapon(const Weapon& weapon) const;
  /// Armour or giant size takes the hit: both go, 1.5 s of invincibility, the "BreakArmor" effect.
  bool AbsorbHit();
  void SetBodyColor(const engine::Color& color);
  /// The rescue offer of the player's fatal blow: the in-game screen's UIRescue, which answers once
  /// (true: revived). With no prompt in the scene the answer is "declined" at once.
  void OfferRescue(const std::function<void(bool)>& answer);

  bool _isAlive = false;
  bool _isFalling = false;
  bool _isMoving = false;
  /// Game-clock time before which a knock-out is ignored [Units: s].
  float _knockTime = 0;
  /// Heading used for motion, and the last angle Move received [Units: degrees].
  float _angle = 0;
  float _joystickAngle = 0;
  engine::Handle<engine::Collider> _collider;
  engine::Handle<engine::Rigidbody> _rigidbody;
  /// Event callback of the most recently added weapon.
  std::function<void()> _action;
  /// A scripted hop (GoToSpot) is in flight: its tween, not the floor, decides where the body is.
  bool _isHopping = false;
  /// Game-clock time until which a jump is still taking off [Units: s].
  float _takeOffEnd = -1;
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
  /// Watches the corpse's bones until it rests (KilledBy starts it, FreezeRagdoll ends it).
  RagdollRest _ragdollRest;
  /// The player's fatal blow waits on the rescue prompt's answer (Die).
  bool _rescuePending = false;
  engine::Handle<IAPlayer> _IAAgent;
  UiScorePanel::PlayerData _infos;
};
