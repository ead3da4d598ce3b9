#pragma once
// Shared by the tests of agents with rigid bodies: a round arena of radius 9 m whose navigation
// mesh is built from its colliders (the floor a mesh collider like the shipped arenas', or a box),
// and a bot shaped like the game's fighters (a 70 kg body, upright, with a 1.8 m capsule) whose
// navigation agent is on it.

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsComponentFixture.h"

namespace physics_test {

inline constexpr float kArenaRadius = 9.0f;  // [Units: metres]

class PhysicsNavAgentTest : public PhysicsSceneTest {
 protected:
  struct Bot {
    engine::GameObject* object = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::NavMeshAgent* agent = nullptr;
  };

  void SetUp() override {
    PhysicsSceneTest::SetUp();
    engine::RegisterEngineTypes();
  }

  /// The arena around `centre`, its floor's top at centre.y, with its mesh built.
  engine::NavMeshSurface* MakeArena(bool meshFloor, glm::vec3 centre = glm::vec3(0.0f)) {
    engine::GameObject* arena = Make("Arena", centre);
    auto* surface = arena->AddComponent<engine::NavMeshSurface>();
    surface->buildSettings.agentRadius = 0.3f;
    if (meshFloor) {
      constexpr int kRim = 32;
      std::vector<glm::vec3> vertices{glm::vec3(0.0f)};
      std::vector<std::uint32_t> indices;
      for (int i = 0; i < kRim; ++i) {
        const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / kRim;
        vertices.emplace_back(kArenaRadius * std::sin(angle), 0.0f, kArenaRadius * std::cos(angle));
        indices.insert(indices.end(), {0u, 1u + i, 1u + (i + 1) % kRim});
      }
      Make("Floor", glm::vec3(0.0f), arena)->AddComponent<engine::MeshCollider>()->SetMesh(vertices, indices);
    } else {
      MakeBox("Floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(2.0f * kArenaRadius, 1.0f, 2.0f * kArenaRadius), false,
              arena);
    }
    EXPECT_EQ(surface->BuildNavMesh(), engine::NavBuildStatus::Ok);
    return surface;
  }

  /// A fighter-shaped bot standing at `position`, its agent on the nearest mesh.
  Bot MakeBot(glm::vec3 position, float speed = 1.575f) {
    Bot bot;
    bot.object = Make("Bot", position);
    auto* capsule = bot.object->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter(glm::vec3(0.0f, 0.9f, 0.0f));
    bot.body = bot.object->AddComponent<engine::Rigidbody>();
    bot.body->SetMass(70.0f);
    bot.body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX |
                             engine::RigidbodyConstraints::FreezeRotationZ);
    bot.agent = bot.object->AddComponent<engine::NavMeshAgent>();
    bot.agent->SetRadius(0.3f);
    bot.agent->SetHeight(1.8f);
    bot.agent->SetSpeed(speed);
    return bot;
  }
};

}  // namespace physics_test
