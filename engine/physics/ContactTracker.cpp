#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <numeric>

namespace engine {

void ContactTracker::BeginStep() {
  current_.clear();
  triggerEvents_.clear();
  collisionEvents_.clear();
}

void ContactTracker::AppendPoint(Touch& touch, const ContactPoint& point) {
  if (touch.contactCount < kMaxContactPointsPerEvent) {
    touch.contacts[touch.contactCount++] = point;
    return;
  }
  // Full: replace the shallowest point if the new one is deeper.
  auto shallowest =
      std::max_element(touch.contacts.begin(), touch.contacts.end(),
                       [](const ContactPoint& x, const ContactPoint& y) { return x.separation < y.separation; });
  if (point.separation < shallowest->separation) *shallowest = point;
}

void ContactTracker::AddContact(const PairInfo& pair, const ContactPoint& point) {
  // Points of one manifold arrive together; merging with the last entry keeps the list short.
  if (current_.empty() || current_.back().info.a != pair.a || current_.back().info.b != pair.b) {
    Touch touch;
    touch.info = pair;
    current_.push_back(touch);
  }
  AppendPoint(current_.back(), point);
}

void ContactTracker::EndStep() {
  // Sort, then merge entries of the same pair that came from different manifolds. What is sorted
  // is the entries' positions: std::sort's moves follow from its comparisons alone, so the order
  // is the one sorting the entries themselves gives, without moving a few hundred bytes per move.
  order_.resize(current_.size());
  std::iota(order_.begin(), order_.end(), std::uint32_t{0});
  std::sort(order_.begin(), order_.end(),
            [this](std::uint32_t x, std::uint32_t y) { return PairLess(current_[x], current_[y]); });
  merged_.clear();
  for (const std::uint32_t index : order_) {
    const Touch& touch = current_[index];
    if (!merged_.empty() && SamePair(merged_.back(), touch)) {
      for (std::uint32_t p = 0; p < touch.contactCount; ++p) AppendPoint(merged_.back(), touch.contacts[p]);
    } else {
      merged_.push_back(touch);
    }
  }
  current_.swap(merged_);

  // Walk both sorted lists together.
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && PairLess(previous_[i], current_[j]))) {
      Emit(ContactPhase::Exit, previous_[i++]);
    } else if (i == previous_.size() || PairLess(current_[j], previous_[i])) {
      Emit(ContactPhase::Enter, current_[j++]);
    } else {
      // Same pair. A collider that became (or stopped being) a trigger ends one kind of contact
      // and starts the other.
      if (previous_[i].info.isTrigger == current_[j].info.isTrigger) {
        Emit(ContactPhase::Stay, current_[j]);
      } else {
        Emit(ContactPhase::Exit, previous_[i]);
        Emit(ContactPhase::Enter, current_[j]);
      }
      ++i;
      ++j;
    }
  }
  previous_.swap(current_);
}

void ContactTracker::Emit(ContactPhase phase, const Touch& touch) {
  const PairInfo& info = touch.info;
  if (info.isTrigger) {
    TriggerEvent event;
    event.phase = phase;
    event.a = info.a;
    event.b = info.b;
    event.userA = info.userA;
    event.userB = info.userB;
    event.bodyA = info.bodyA;
    event.bodyB = info.bodyB;
    triggerEvents_.push_back(event);
    return;
  }
  CollisionEvent event;
  event.phase = phase;
  event.a = info.a;
  event.b = info.b;
  event.userA = info.userA;
  event.userB = info.userB;
  event.bodyA = info.bodyA;
  event.bodyB = info.bodyB;
  event.relativeVelocity = info.relativeVelocity;
  if (phase != ContactPhase::Exit) {
    event.contactCount = touch.contactCount;
    event.contacts = touch.contacts;
  }
  collisionEvents_.push_back(event);
}

void ContactTracker::Forget(ColliderId collider) {
  std::erase_if(previous_,
                [collider](const Touch& touch) { return touch.info.a == collider || touch.info.b == collider; });
}

void ContactTracker::Clear() {
  current_.clear();
  previous_.clear();
  triggerEvents_.clear();
  collisionEvents_.clear();
}

}  // namespace engine
