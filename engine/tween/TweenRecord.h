#pragma once
// The manager's record of one tween. Private to engine/tween: game code holds Tween handles.

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace engine {

enum class TweenManager::Kind : uint8_t {
  Position,
  LocalPosition,
  Jump,
  Rotation,
  LocalRotation,
  Scale,
  Color,
  Float,
  Sequence,
};

/// One step of a sequence: a tween it drives, or a callback.
struct TweenManager::Step {
  double at = 0;      // start, in seconds from the start of the sequence
  uint32_t slot = 0;  // the tween, when there is no callback
  uint32_t generation = 0;
  std::function<void()> callback;
  bool fired = false;
};

struct TweenManager::Record {
  static constexpr uint32_t kNoParent = 0xffffffffu;
  enum class State : uint8_t {
    Free,     // in the pool
    Waiting,  // started, its delay not over yet (or not updated yet)
    Running,  // start values read, moving
    Done,     // finished, killed or lost its target; freed after the walk
  };

  uint32_t generation = 1;
  State state = State::Free;
  Kind kind = Kind::Position;
  Ease ease = kDefaultEase;
  bool realTime = false;
  bool hasTarget = false;
  bool fromGiven = false;               // Value: the start value came with the call
  bool locked = false;                  // sequence: steps are fixed (it began, or sits inside another sequence)
  bool completeWhenTargetGoes = false;  // the completion callback runs when the target is destroyed
  float delay = 0;                      // seconds
  float duration = 0;                   // seconds (a sequence: the end of its last step)
  double time = 0;                      // seconds of its clock since its first update, delay included
  int64_t startFrame = 0;               // the frame it was started in; it first updates in the next one
  uint64_t serial = 0;                  // start order
  uint32_t parent = kNoParent;          // the sequence driving it

  Handle<Object> target;
  Handle<GameObject> targetObject;  // the target's GameObject (for Kill(gameObject))

  glm::vec3 fromV{0}, toV{0};
  glm::quat fromQ{1, 0, 0, 0}, toQ{1, 0, 0, 0};
  engine::Color fromC, toC;
  float fromF = 0, toF = 0;
  float jumpPower = 0;  // metres
  int jumps = 1;

  std::function<void()> onComplete;
  std::function<engine::Color()> getColor;
  std::function<void(const engine::Color&)> setColor;
  std::function<float()> getFloat;
  std::function<void(float)> setFloat;

  std::vector<Step> steps;  // sequence, sorted by start time (ties keep the order they were added)
  double lastStepAt = 0;    // sequence: start of the last step added (where Join goes)
};

}  // namespace engine
