#pragma once
// Turns "which collider pairs touch after this step" into enter/stay/exit events by comparing
// with the previous step. It knows nothing of Bullet: PhysicsWorld feeds it the touching pairs it
// reads from the contact manifolds after each step, and the events come out as copied records.
//
// Per step: BeginStep(), AddContact() for every touching contact point (points of one pair may
// come in any order), EndStep(). Between steps, Forget() drops a collider that was disabled or
// destroyed, so that no later event names it (its partners get no exit event either).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class ContactTracker {
 public:
  /// What is known about a touching pair, oriented so that `a` has the smaller id.
  struct PairInfo {
    ColliderId a;
    ColliderId b;
    bool isTrigger = false;  ///< either collider is a trigger
    std::uint64_t userA = 0;
    std::uint64_t userB = 0;
    BodyId bodyA;
    BodyId bodyB;
    glm::vec3 relativeVelocity{0.0f};  ///< a's body minus b's body [Units: m/s]
  };

  /// Clears this step's pairs and the events of the last step.
  void BeginStep();

  /// Records that the pair touches at `point` (normal from b towards a). Points beyond
  /// kMaxContactPointsPerEvent for one pair are dropped, the deepest kept.
  void AddContact(const PairInfo& pair, const ContactPoint& point);

  /// Compares this step's pairs with the last step's and fills the event lists, in order of
  /// pair ids (deterministic for a replayed game).
  void EndStep();

  /// Drops every remembered pair naming `collider`: it will not appear in an exit event.
  void Forget(ColliderId collider);

  /// Drops all remembered pairs and events (for tests and world teardown).
  void Clear();

  const std::vector<TriggerEvent>& TriggerEvents() const { return triggerEvents_; }
  const std::vector<CollisionEvent>& CollisionEvents() const { return collisionEvents_; }

  /// Number of pairs touching after the last step.
  std::size_t TouchingPairCount() const { return previous_.size(); }

 private:
  struct Touch {
    PairInfo info;  // info.a and info.b name the pair
    std::uint32_t contactCount = 0;
    std::array<ContactPoint, kMaxContactPointsPerEvent> contacts{};
  };

  static bool SamePair(const Touch& x, const Touch& y) { return x.info.a == y.info.a && x.info.b == y.info.b; }
  /// Pair order: by a, then by b.
  static bool PairLess(const Touch& x, const Touch& y) {
    return x.info.a != y.info.a ? x.info.a < y.info.a : x.info.b < y.info.b;
  }
  static void AppendPoint(Touch& touch, const ContactPoint& point);
  void Emit(ContactPhase phase, const Touch& touch);

  std::vector<Touch> current_;        // this step's pairs, sorted and merged in EndStep
  std::vector<Touch> previous_;       // the last step's pairs, in pair order
  std::vector<std::uint32_t> order_;  // scratch of EndStep: current_'s entries in pair order
  std::vector<Touch> merged_;         // scratch of EndStep
  std::vector<TriggerEvent> triggerEvents_;
  std::vector<CollisionEvent> collisionEvents_;
};

}  // namespace engine
