#pragma once
// TweenManager: the scene system that runs every tween of a scene (moves, jump arcs, turns, scale,
// colour and value fades, sequences of them).
//
// Index:
//   [SECTION] Starting tweens     Move, LocalMove, Jump, Rotate, LocalRotate, Scale, ColorTo, FloatTo,
//                                 Value, CreateSequence
//   [SECTION] Stopping            Kill(target), KillAll
//   [SECTION] The frame           AfterTimedCalls
//
// Getting one: scene.GetOrAddSystem<TweenManager>() (bound to the active scene) or
// TweenManager::Of(scene); TweenManager::For(object) finds the manager of the scene an object lives
// in. Most game code uses the one-line helpers of Tweens.h instead.
//
// The rules:
// - Frame order. Tweens update once per frame, in the frame's tween phase (after Update and the
//   timed calls, before animation and LateUpdate). A tween started during frame N (in Update, in a
//   timed call, in a tween callback, anywhere) first updates in frame N + 1's tween phase and counts
//   its time from there; one started before the first frame updates in the first. Tweens update in
//   the order they were started. A tween of duration 0 completes on its first update.
// - Start values. A tween reads its start value (position, rotation, colour...) when its delay is
//   over, so tweens placed one after another in a sequence each start where the last one ended.
// - Clock. The game clock by default (stretches with the time scale, waits while it is 0), real time
//   with SetUpdate(true).
// - Targets. Every tween records the object it acts on: the Transform for Move/Rotate/Scale/Jump,
//   the given object for ColorTo/FloatTo/Value, nothing for a sequence unless SetTarget names one.
//   Kill(component) stops the tweens whose target is that component. Kill(gameObject) stops the
//   tweens whose target is the object itself or any of its components (its Transform included),
//   but not those of its children. Tweens inside sequences are included.
// - Destruction. A tween whose target is destroyed stops at its next update: no value is written,
//   and no callback runs unless it was started with SetCompleteWhenTargetDestroyed(true), in which
//   case its completion callback runs then, once. (A sequence with no target never stops that way;
//   its steps do.)
//   A deactivated target keeps tweening; kill its tweens when hiding it if they should stop.
// - Reentrancy. Completion callbacks and sequence callbacks may start, kill or complete tweens, the
//   one running included. The manager never changes its lists while walking them: tweens started
//   during the walk wait for the next frame, killed ones are skipped and freed after the walk.
// - Memory. Records are pooled and reused; an update with no tween starting or ending allocates
//   nothing. Starting a tween may allocate for its callbacks.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class GameObject;
class Transform;

class TweenManager final : public SceneSystem {
 public:
  /// Bound to the active scene (what scene.GetOrAddSystem<TweenManager>() does).
  TweenManager();
  explicit TweenManager(Scene& scene);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// The manager of `scene`, added on first use.
  static TweenManager& Of(Scene& scene);
  /// The manager of the scene `target` lives in (the active scene's for a detached object).
  static TweenManager& For(const Object& target);

  // [SECTION] Starting tweens. Each returns a handle; chain settings on it (see Tween.h).
  // `duration` is in seconds [Limit: >= 0; negative reads as 0].

  /// Moves the transform's world position to `to` [Units: m].
  Tween Move(Transform& target, const glm::vec3& to, float duration);
  /// Moves the transform's local position (relative to its parent) to `to` [Units: m].
  Tween LocalMove(Transform& target, const glm::vec3& to, float duration);
  /// Moves the world position to `to` in `jumps` hops [Limit: >= 1] along parabolic arcs that rise
  /// `jumpPower` metres above the straight line between start and end [Units: m]. The ease shapes the
  /// travel along the line; the arcs follow the clock like a thrown body, each peaking at the middle
  /// of its hop, and the last one lands exactly on `to`.
  Tween Jump(Transform& target, const glm::vec3& to, float jumpPower, int jumps, float duration);
  /// Turns the world rotation to `to`, the shortest way round.
  Tween Rotate(Transform& target, const glm::quat& to, float duration);
  /// Turns the local rotation to `to`, the shortest way round.
  Tween LocalRotate(Transform& target, const glm::quat& to, float duration);
  /// Scales the local scale to `to`.
  Tween Scale(Transform& target, const glm::vec3& to, float duration);
  /// Fades a colour read with `getter` (when the tween begins) and written with `setter` (every
  /// update) to `to`, channel by channel. `target` is the object that owns the colour (a material
  /// holder, an image, a text, a light): the tween stops silently when it is destroyed, and the
  /// callables are only called while it lives.
  Tween ColorTo(Object& target, std::function<Color()> getter, std::function<void(const Color&)> setter,
                const Color& to, float duration);
  /// Tweens a float read with `getter` when the tween begins (light intensity, spot angle...).
  Tween FloatTo(Object& target, std::function<float()> getter, std::function<void(float)> setter, float to,
                float duration);
  /// Tweens a float from `from` to `to`, handing each value to `setter` (target as for ColorTo).
  Tween Value(Object& target, float from, float to, float duration, std::function<void(float)> setter);
  /// An empty sequence to fill with Append/Join/Insert (see Tween.h).
  Sequence CreateSequence();

  // [SECTION] Stopping.

  /// Stops every tween of `target` (see the targeting rule above). With `complete`, each jumps to its
  /// end value and runs its completion callback (several tweens of one target finish in no set
  /// order); without, values stay and nothing runs. Tweens started by those callbacks are not
  /// stopped. Returns how many were stopped.
  int Kill(const Object& target, bool complete = false);
  /// Stops every tween of the scene.
  int KillAll(bool complete = false);
  /// True when `target` has an active tween (by the same rule as Kill).
  bool IsTweening(const Object& target) const;
  /// Number of active tweens and sequences (not counting the tweens inside sequences).
  int activeCount() const;

  // [SECTION] The frame.
  void AfterTimedCalls() override;
  /// Tweens are dropped silently when the scene quits.
  void OnSceneQuit() override { KillAll(false); }

 private:
  friend class Tween;
  friend class Sequence;
  struct Record;
  struct Step;
  enum class Kind : uint8_t;

  Tween Start(Kind kind, Object* target);
  Record* Resolve(uint32_t slot, uint32_t generation) const;
  Record* ResolveActive(const Tween& tween) const;
  void Goto(uint32_t slot, double time);
  void GotoSequence(uint32_t slot, double local);
  void Begin(Record& r);
  void Apply(Record& r, float linear, bool atEnd);
  void Finish(uint32_t slot, bool complete);
  void Stop(uint32_t slot);
  void Free(uint32_t slot);
  bool Matches(const Record& r, const Object& target, bool byGameObject) const;
  bool AddStep(Sequence& sequence, float at, Tween tween, bool atEnd);
  void AddCallbackStep(Sequence& sequence, float at, std::function<void()> callback, bool atEnd);

  static TweenManager* FromSerial(uint32_t serial);
  static GameObject* OwnerOf(Object& target);
  static bool IsLive(const Record& r);
  static Transform& TransformOf(const Record& r);

  Scene* scene_;
  uint32_t serial_;
  std::vector<std::unique_ptr<Record>> records_;  // pooled; a record never moves once made
  std::vector<uint32_t> freeRecords_;
  std::vector<uint32_t> running_;   // top-level tweens, in start order
  std::vector<uint32_t> starting_;  // started since the last walk; join running_ at the next one
  uint64_t nextSerial_ = 1;         // start order of records (Kill leaves later ones alone)
  bool warnedScene_ = false;
};

}  // namespace engine
