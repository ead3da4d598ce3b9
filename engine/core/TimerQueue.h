#pragma once
// TimerQueue: the scene's timed calls (named operations and delayed lambdas), owned by the scene and
// run once per frame after Update.
//
// Rules: a call never runs during the frame that scheduled it (so a delay of 0 means "next frame");
// calls due in the same frame run in order of due time, then of scheduling; a call whose component is
// gone is dropped; a delayed lambda is dropped when its component's object is deactivated first
// (like a coroutine). Game-clock calls wait while the time scale is 0; real-time calls do not.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class Component;
class Clock;

class TimerQueue {
 public:
  void AddNamed(Component& owner, std::string_view operation, float delay, float period, const Clock& clock);
  void AddLambda(Component& owner, float delay, std::function<void()> action, bool realTime, const Clock& clock);
  /// Cancels named calls of `owner` (all of them when `operation` is empty).
  void CancelNamed(const Component& owner, std::string_view operation = {});
  /// Drops the delayed lambdas of `owner` (its object was deactivated).
  void CancelLambdas(const Component& owner);
  bool IsInvoking(const Component& owner, std::string_view operation) const;
  size_t pendingCount() const;

  /// Runs every call that is due.
  void Run(const Clock& clock);

 private:
  struct Entry {
    Handle<Component> owner;
    std::string operation;         // named call when not empty
    std::function<void()> action;  // delayed lambda otherwise
    double due = 0;
    float period = -1;  // > 0: repeating
    bool realTime = false;
    bool cancelled = false;
    int64_t scheduledFrame = 0;
    uint64_t sequence = 0;
  };
  std::vector<Entry> entries_;
  uint64_t nextSequence_ = 0;
};

}  // namespace engine
