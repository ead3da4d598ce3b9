/*
 * Holds delayed calls for components in one unsorted list, and Run makes those whose time has
 * come. Named operations and lambdas share one entry type, and an empty operation marks a lambda.
 * Cancelling only sets a flag, so a running call can do it without shifting the list; Run erases
 * flagged entries and those whose owner is gone at its end.
 */
#include "engine/core/TimerQueue.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"

namespace engine {

namespace {
bool Owns(const Handle<Component>& handle, const Component& owner) { return handle.Get() == &owner; }
}  // namespace

void TimerQueue::AddNamed(Component& owner, std::string_view operation, float delay, float period, const Clock& clock) {
  Entry e;
  e.owner = &owner;
  e.operation = std::string(operation);
  e.due = clock.timeAsDouble() + std::max(0.0f, delay);
  e.period = period;
  e.scheduledFrame = clock.frameCount();
  e.sequence = nextSequence_++;
  entries_.push_back(std::move(e));
}

void TimerQueue::AddLambda(Component& owner, float delay, std::function<void()> action, bool realTime,
                           const Clock& clock) {
  Entry e;
  e.owner = &owner;
  e.action = std::move(action);
  e.realTime = realTime;
  e.due = (realTime ? clock.unscaledTime() : clock.timeAsDouble()) + std::max(0.0f, delay);
  e.scheduledFrame = clock.frameCount();
  e.sequence = nextSequence_++;
  entries_.push_back(std::move(e));
}

// An empty operation cancels all of the owner's named calls; its lambdas stay.
void TimerQueue::CancelNamed(const Component& owner, std::string_view operation) {
  for (Entry& e : entries_)
    if (!e.operation.empty() && Owns(e.owner, owner) && (operation.empty() || e.operation == operation))
      e.cancelled = true;
}

void TimerQueue::CancelLambdas(const Component& owner) {
  for (Entry& e : entries_)
    if (e.operation.empty() && Owns(e.owner, owner)) e.cancelled = true;
}

bool TimerQueue::IsInvoking(const Component& owner, std::string_view operation) const {
  for (const Entry& e : entries_)
    if (!e.cancelled && !e.operation.empty() && Owns(e.owner, owner) && e.operation == operation) return true;
  return false;
}

size_t TimerQueue::pendingCount() const {
  size_t n = 0;
  for (const Entry& e : entries_) n += !e.cancelled && e.owner;
  return n;
}

void TimerQueue::Run(const Clock& clock) {
  const double gameNow = clock.timeAsDouble();
  const double realNow = clock.unscaledTime();
  const int64_t frame = clock.frameCount();

  struct Due {
    double due;
    uint64_t sequence;
  };
  std::vector<Due> due;
  for (const Entry& e : entries_) {
    // A call added in this frame waits for a later one, even with zero delay.
    if (e.cancelled || e.scheduledFrame >= frame) continue;
    if (e.due <= (e.realTime ? realNow : gameNow)) due.push_back({e.due, e.sequence});
  }
  // Calls with equal due times run in the order they were added.
  std::sort(due.begin(), due.end(),
            [](const Due& a, const Due& b) { return a.due != b.due ? a.due < b.due : a.sequence < b.sequence; });

  for (const Due& d : due) {
    // Entries may be added while calls run, so find the entry again by its sequence number.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.sequence == d.sequence; });
    // A call made earlier in this Run may have cancelled this one.
    if (it == entries_.end() || it->cancelled) continue;
    Component* owner = it->owner.Get();
    if (!owner) {
      it->cancelled = true;
      continue;
    }
    if (it->operation.empty()) {
      it->cancelled = true;  // one-shot
      // Moved out first: the action may add entries, and a growing vector would destroy the
      // function while it runs.
      std::function<void()> action = std::move(it->action);
      action();
    } else {
      std::string operation = it->operation;
      // Stepping from the due time, not from now, keeps late frames from shifting the schedule.
      // With due 1.0, period 0.5 and now 2.2, this Run calls once and leaves 1.5; later frames
      // catch up one call each.
      if (it->period > 0)
        it->due += it->period;
      else
        it->cancelled = true;
      owner->CallOperation(operation);
    }
  }

  std::erase_if(entries_, [](const Entry& e) { return e.cancelled || !e.owner; });
}

}  // namespace engine
