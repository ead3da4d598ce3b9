#pragma once
// Small builders shared by the physics tests: a world, boxes and spheres in one line each, and a
// log of every event over a run.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_test {

inline constexpr float kStep = 0.02f;  // the game's fixed step [Units: seconds]

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline glm::quat AboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

struct BodyOptions {
  float mass = 1.0f;
  bool kinematic = false;
  bool gravity = true;
  float drag = 0.0f;
  float angularDrag = 0.0f;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

inline BodyId AddBody(PhysicsWorld& world, glm::vec3 position, const BodyOptions& options = {}) {
  RigidbodyDesc desc;
  desc.pose = Pose{position, options.rotation};
  desc.mass = options.mass;
  desc.isKinematic = options.kinematic;
  desc.useGravity = options.gravity;
  desc.drag = options.drag;
  desc.angularDrag = options.angularDrag;
  desc.constraints = options.constraints;
  return world.CreateBody(desc);
}

struct ColliderOptions {
  int layer = 0;
  bool trigger = false;
  std::uint64_t user = 0;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// `position` is in the world for a static collider (body none), relative to the body otherwise.
inline ColliderId AddCollider(PhysicsWorld& world, BodyId body, const ColliderShape& shape, glm::vec3 position,
                              const ColliderOptions& options = {}) {
  ColliderDesc desc;
  desc.shape = shape;
  desc.body = body;
  desc.pose = Pose{position, options.rotation};
  desc.layer = options.layer;
  desc.isTrigger = options.trigger;
  desc.userValue = options.user;
  return world.CreateCollider(desc);
}

inline ColliderId AddStaticBox(PhysicsWorld& world, glm::vec3 position, glm::vec3 size,
                               const ColliderOptions& options = {}) {
  return AddCollider(world, BodyId{}, ColliderShape::Box(size), position, options);
}

/// A static 10 x 1 x 10 m floor whose top is at y = 0.
inline ColliderId AddFloor(PhysicsWorld& world, const ColliderOptions& options = {}) {
  return AddStaticBox(world, glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(10.0f, 1.0f, 10.0f), options);
}

inline void StepFor(PhysicsWorld& world, int steps) {
  for (int i = 0; i < steps; ++i) world.Step(kStep);
}

/// Every event of a run, tagged with the step that produced it.
struct EventLog {
  struct Entry {
    int step = 0;
    bool trigger = false;
    ContactPhase phase = ContactPhase::Enter;
    ColliderId a;
    ColliderId b;
  };
  std::vector<Entry> entries;
  std::vector<CollisionEvent> collisions;
  int steps = 0;

  void Step(PhysicsWorld& world) {
    world.Step(kStep);
    ++steps;
    for (const TriggerEvent& e : world.TriggerEvents()) {
      entries.push_back({steps, true, e.phase, e.a, e.b});
    }
    for (const CollisionEvent& e : world.CollisionEvents()) {
      entries.push_back({steps, false, e.phase, e.a, e.b});
      collisions.push_back(e);
    }
  }
  void Run(PhysicsWorld& world, int count) {
    for (int i = 0; i < count; ++i) Step(world);
  }
  int Count(ContactPhase phase, bool trigger) const {
    int n = 0;
    for (const Entry& e : entries) n += (e.phase == phase && e.trigger == trigger) ? 1 : 0;
    return n;
  }
  bool Names(ColliderId collider, int fromStep = 0) const {
    for (const Entry& e : entries) {
      if (e.step >= fromStep && (e.a == collider || e.b == collider)) return true;
    }
    return false;
  }
};

/// Routes the default logger into a string for the lifetime of the object.
class PhysicsLogCapture {
 public:
  PhysicsLogCapture() : previous_(spdlog::default_logger()) {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(stream_);
    sink->set_pattern("%v");
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("physics-test", sink));
  }
  ~PhysicsLogCapture() { spdlog::set_default_logger(previous_); }
  PhysicsLogCapture(const PhysicsLogCapture&) = delete;
  PhysicsLogCapture& operator=(const PhysicsLogCapture&) = delete;

  std::string Text() const { return stream_.str(); }

 private:
  std::shared_ptr<spdlog::logger> previous_;
  std::ostringstream stream_;
};

}  // namespace engine::physics_test
