// [Nav][Surface] Building the mesh from the geometry under a surface, its crowd and the scene-wide
// sampling.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationSystem.h"
#include "tests/engine/nav/NavSceneFixture.h"

namespace engine {

// A component type with a collector registered by the test, like the physics colliders' own.
class TestSlab : public Component {
  ENGINE_COMPONENT(TestSlab, Component)
 public:
  glm::vec3 halfExtents{1.0f, 0.5f, 1.0f};
};
ENGINE_REFLECT(TestSlab) {}

// Inherits NavMeshGeometry's collector.
class TestPad : public NavMeshGeometry {
  ENGINE_COMPONENT(TestPad, NavMeshGeometry)
};
ENGINE_REFLECT(TestPad) {}

// Builds its object's surface from its creation hook, as the arena does.
class BuildOnAwake : public Component {
  ENGINE_COMPONENT(BuildOnAwake, Component)
 protected:
  void Awake() override {
    if (auto* surface = GetComponentInChildren<NavMeshSurface>()) surface->BuildNavMesh();
  }
};
ENGINE_REFLECT(BuildOnAwake) {}

namespace {

using navtest::CentreBox;
using navtest::InFootprint;

class NavMeshSurfaceTest : public navtest::NavSceneTest {};

// The component-level build of the test arena answers the queries the bots rely on: a complete
// route around the box, a partial path to the unreachable box top, sampling near and off the mesh.
TEST_F(NavMeshSurfaceTest, BuiltArenaRoutesAroundTheBoxAndSamples) {
  NavMeshSurface* surface = MakeArena();
  ASSERT_NE(surface->navMeshData(), nullptr);
  ASSERT_NE(surface->crowd(), nullptr);
  const NavMeshData& mesh = *surface->navMeshData();

  const NavPath around = mesh.CalculatePath(glm::vec3(-6.0f, 0.0f, 0.0f), glm::vec3(6.0f, 0.0f, 0.0f));
  ASSERT_EQ(around.status, NavPathStatus::Complete);
  EXPECT_GT(around.GetLength(), 12.5f) << "the straight line crosses the box";
  for (glm::vec3 corner : around.corners)
    EXPECT_FALSE(InFootprint(CentreBox(), corner, 0.2f)) << corner.x << ", " << corner.z;

  const NavPath toTop = mesh.CalculatePath(glm::vec3(-6.0f, 0.0f, 0.0f), glm::vec3(0.0f, 2.0f, 0.0f));
  ASSERT_EQ(toTop.status, NavPathStatus::Partial);
  EXPECT_LT(toTop.corners.back().y, 0.5f) << "a partial path ends on the floor beside the box";

  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition(glm::vec3(20.0f, 0.0f, 0.0f), 5.0f, hit));
  EXPECT_FALSE(hit.hit);
  ASSERT_TRUE(NavMesh::SamplePosition(glm::vec3(10.0f, 0.0f, 0.0f), 2.0f, hit));
  EXPECT_TRUE(hit.hit);
  EXPECT_LT(glm::length(glm::vec2(hit.position.x, hit.position.z)), navtest::kArenaRadius);
  EXPECT_NEAR(hit.distance, glm::distance(hit.position, glm::vec3(10.0f, 0.0f, 0.0f)), 1e-4f);
}

// Which objects and components give geometry: the box child, changed one way per case.
TEST_F(NavMeshSurfaceTest, CollectsActiveEnabledGeometryOnChosenLayers) {
  struct Case {
    const char* name;
    std::function<void(NavMeshSurface&, GameObject& box)> change;
    size_t boxes;
  };
  const Case cases[] = {
      {"as built", [](NavMeshSurface&, GameObject&) {}, 1},
      {"inactive object", [](NavMeshSurface&, GameObject& box) { box.SetActive(false); }, 0},
      {"inactive parent",
       [](NavMeshSurface&, GameObject& box) {
         GameObject* parent = box.scene()->CreateGameObject("Group");
         parent->transform().SetParent(box.transform().parent());
         box.transform().SetParent(&parent->transform());
         parent->SetActive(false);
       },
       0},
      {"disabled component",
       [](NavMeshSurface&, GameObject& box) { box.GetComponent<NavMeshGeometry>()->SetEnabled(false); }, 0},
      {"layer outside layerMask",
       [](NavMeshSurface& surface, GameObject& box) {
         box.SetLayer(3);
         surface.layerMask = ~(1 << 3);
       },
       0},
      {"layer outside walkableMask only",
       [](NavMeshSurface& surface, GameObject& box) {
         box.SetLayer(3);
         surface.walkableMask = ~(1 << 3);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene caseScene;
    GameObject* arena = caseScene.CreateGameObject("Arena");
    auto* surface = arena->AddComponent<NavMeshSurface>();
    navtest::AddFloor(caseScene, *arena);
    GameObject* box = navtest::AddCentreBox(caseScene, *arena);
    c.change(*surface, *box);
    const NavMeshSource source = surface->CollectSources();
    EXPECT_EQ(source.obstacleBoxes.size(), c.boxes);
    EXPECT_EQ(source.indices.size(), 48u * 3u) << "the floor disc is always collected, walkable";
  }
}

// Walkable triangles on a layer outside walkableMask only block: the floor disc becomes blocking
// geometry and nothing of it can be walked.
TEST_F(NavMeshSurfaceTest, WalkableTrianglesOutsideWalkableMaskOnlyBlock) {
  GameObject* arena = scene.CreateGameObject("Arena");
  auto* surface = arena->AddComponent<NavMeshSurface>();
  GameObject* floor = navtest::AddFloor(scene, *arena);
  floor->SetLayer(4);
  surface->walkableMask = ~(1 << 4);

  const NavMeshSource source = surface->CollectSources();
  EXPECT_TRUE(source.indices.empty());
  EXPECT_EQ(source.obstacleIndices.size(), 48u * 3u);
  navtest::LogCapture log;
  EXPECT_EQ(surface->BuildNavMesh(), NavBuildStatus::NoWalkableSurface);
  EXPECT_EQ(surface->navMeshData(), nullptr);
}

// Collectors are found by component type, a derived type using its base's collector; geometry is
// placed by the object's transform.
TEST_F(NavMeshSurfaceTest, CollectorsByTypeAndDerivedTypes) {
  NavMeshSurface::RegisterGeometryCollector(TestSlab::StaticType(), [](Component& component, NavMeshSource& source) {
    const auto& slab = static_cast<TestSlab&>(component);
    source.AddObstacleBox({slab.transform().position(), slab.halfExtents, 0.0f});
  });
  GameObject* arena = scene.CreateGameObject("Arena");
  auto* surface = arena->AddComponent<NavMeshSurface>();
  GameObject* slab = scene.CreateGameObject("Slab");
  slab->transform().SetParent(&arena->transform());
  slab->transform().SetPosition(glm::vec3(3.0f, 0.5f, -2.0f));
  slab->AddComponent<TestSlab>();
  GameObject* pad = scene.CreateGameObject("Pad");
  pad->transform().SetParent(&arena->transform());
  pad->transform().SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));
  pad->transform().SetLocalEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
  auto* padShape = pad->AddComponent<TestPad>();
  padShape->shape = NavGeometryShape::Box;
  padShape->size = glm::vec3(2.0f, 1.0f, 4.0f);
  padShape->walkable = false;

  const NavMeshSource source = surface->CollectSources();
  ASSERT_EQ(source.obstacleBoxes.size(), 2u);
  EXPECT_EQ(source.obstacleBoxes[0].center, glm::vec3(3.0f, 0.5f, -2.0f));
  EXPECT_EQ(source.obstacleBoxes[1].center, glm::vec3(0.0f, 0.0f, 5.0f));
  EXPECT_NEAR(source.obstacleBoxes[1].yawDegrees, 90.0f, 1e-3f);
  EXPECT_EQ(source.obstacleBoxes[1].halfExtents, glm::vec3(1.0f, 0.5f, 2.0f));
}

// A failed build keeps the mesh and crowd the surface had, and says why.
TEST_F(NavMeshSurfaceTest, FailedBuildKeepsThePreviousMesh) {
  NavMeshSurface* surface = MakeArena();
  const auto mesh = surface->navMeshData();
  const NavCrowd* crowd = surface->crowd();
  surface->buildSettings.cellSize = 0.0f;
  navtest::LogCapture log;
  EXPECT_EQ(surface->BuildNavMesh(), NavBuildStatus::InvalidSettings);
  EXPECT_EQ(surface->navMeshData(), mesh);
  EXPECT_EQ(surface->crowd(), crowd);
  EXPECT_NE(log.Text().find("NavMeshSurface::BuildNavMesh: 'Arena'"), std::string::npos) << log.Text();
}

// The crowd runs while the surface is enabled and has a mesh; every new crowd takes back the agents
// of the previous one, at their objects' positions.
TEST_F(NavMeshSurfaceTest, CrowdFollowsEnableRebuildAndRemoveData) {
  NavMeshSurface* surface = MakeArena();
  NavMeshAgent* agent = MakeAgent(glm::vec3(-6.0f, 0.0f, 0.0f));
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination(glm::vec3(6.0f, 0.0f, 0.0f)));
  Run(0.5f);
  auto* system = scene.GetSystem<NavigationSystem>();
  ASSERT_NE(system, nullptr);

  const auto oldMesh = surface->navMeshData();
  ASSERT_EQ(surface->BuildNavMesh(), NavBuildStatus::Ok);
  EXPECT_NE(surface->navMeshData(), oldMesh);
  EXPECT_TRUE(agent->isOnNavMesh()) << "a rebuild takes the agent into the new crowd";
  EXPECT_EQ(AgentsIn(*surface), 1);
  EXPECT_FALSE(agent->hasPath()) << "without its path";
  EXPECT_TRUE(agent->SetDestination(glm::vec3(6.0f, 0.0f, 0.0f)));

  surface->SetEnabled(false);
  EXPECT_EQ(surface->crowd(), nullptr);
  EXPECT_NE(surface->navMeshData(), nullptr) << "a disabled surface keeps its mesh";
  EXPECT_TRUE(system->GetSurfaces().empty());
  EXPECT_FALSE(agent->isOnNavMesh());
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition(glm::vec3(0.0f, 0.0f, -5.0f), 1.0f, hit)) << "nor is it sampled";
  Run(0.1f);

  surface->SetEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_EQ(AgentsIn(*surface), 1);

  surface->RemoveData();
  EXPECT_EQ(surface->navMeshData(), nullptr);
  EXPECT_EQ(surface->crowd(), nullptr);
  EXPECT_FALSE(agent->isOnNavMesh());
  Run(0.1f);
}

// Destroying the surface while agents stand on it leaves them off the mesh, answering defaults;
// a new surface takes them in.
TEST_F(NavMeshSurfaceTest, DestroyingTheSurfaceLeavesAgentsOffTheMesh) {
  NavMeshSurface* surface = MakeArena();
  NavMeshAgent* walker = MakeAgent(glm::vec3(-6.0f, 0.0f, 0.0f), 3.5f, "Walker");
  NavMeshAgent* idler = MakeAgent(glm::vec3(0.0f, 0.0f, -6.0f), 3.5f, "Idler");
  ASSERT_TRUE(walker->SetDestination(glm::vec3(6.0f, 0.0f, 0.0f)));
  Run(0.3f);

  Destroy(&surface->gameObject());
  Run(0.1f);
  for (NavMeshAgent* agent : {walker, idler}) {
    SCOPED_TRACE(agent->name());
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->navMeshSurface(), nullptr);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(agent->SetDestination(glm::vec3(0.0f, 0.0f, 6.0f)));
    EXPECT_FALSE(agent->Warp(glm::vec3(0.0f, 0.0f, 6.0f)));
    NavPath path;
    EXPECT_FALSE(agent->CalculatePath(glm::vec3(0.0f, 0.0f, 6.0f), path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
  }
  const glm::vec3 stoppedAt = walker->transform().position();
  Run(0.2f);
  EXPECT_EQ(walker->transform().position(), stoppedAt);

  NavMeshSurface* second = MakeArena();
  EXPECT_TRUE(walker->isOnNavMesh());
  EXPECT_TRUE(idler->isOnNavMesh());
  EXPECT_EQ(AgentsIn(*second), 2);
  DestroyImmediate(&idler->gameObject());
  EXPECT_EQ(AgentsIn(*second), 1);
}

// Agents join the surface whose mesh is under them; sampling looks at every surface.
TEST_F(NavMeshSurfaceTest, TwoSurfaces) {
  NavMeshSurface* near = MakeArena();
  GameObject* island = scene.CreateGameObject("Island");
  auto* far = island->AddComponent<NavMeshSurface>();
  navtest::AddFloor(scene, *island, glm::vec3(40.0f, 1.0f, 0.0f));
  ASSERT_EQ(far->BuildNavMesh(), NavBuildStatus::Ok);

  NavMeshAgent* here = MakeAgent(glm::vec3(-5.0f, 0.0f, 0.0f));
  NavMeshAgent* there = MakeAgent(glm::vec3(42.0f, 1.0f, 0.0f));
  EXPECT_EQ(here->navMeshSurface(), near);
  EXPECT_EQ(there->navMeshSurface(), far);
  EXPECT_EQ(AgentsIn(*near), 1);
  EXPECT_EQ(AgentsIn(*far), 1);
  EXPECT_FALSE(here->SetDestination(glm::vec3(42.0f, 1.0f, 0.0f))) << "another surface's mesh";

  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition(glm::vec3(35.0f, 1.0f, 0.0f), 5.0f, hit));
  EXPECT_GT(hit.position.x, 30.0f);
  ASSERT_TRUE(NavMesh::SamplePosition(glm::vec3(-10.0f, 0.0f, 0.0f), 5.0f, hit));
  EXPECT_LT(hit.position.x, -7.0f);
}

// An arena copied from a template whose root builds the mesh in its creation hook, with the agents
// earlier in hierarchy order than the surface's object: the agents are enabled before the crowd
// exists and join it once it does.
TEST_F(NavMeshSurfaceTest, ArenaTemplateBuiltOnAwakeTakesInEarlierAgents) {
  auto arena = GameObject::CreateDetached("Arena");
  arena->AddComponent<BuildOnAwake>();
  auto bot = GameObject::CreateDetached("Bot");
  bot->transform().SetLocalPosition(glm::vec3(-6.0f, 0.0f, 0.0f));
  bot->AddComponent<NavMeshAgent>();
  arena->AdoptChild(std::move(bot));
  auto ground = GameObject::CreateDetached("Ground");
  ground->AddComponent<NavMeshSurface>();
  auto disc = GameObject::CreateDetached("Disc");
  auto* shape = disc->AddComponent<NavMeshGeometry>();
  shape->radius = navtest::kArenaRadius;
  ground->AdoptChild(std::move(disc));
  arena->AdoptChild(std::move(ground));

  for (int copy = 0; copy < 2; ++copy) {
    SCOPED_TRACE(copy);
    GameObject* instance = Instantiate(*arena);
    auto* surface = instance->GetComponentInChildren<NavMeshSurface>();
    auto* agent = instance->GetComponentInChildren<NavMeshAgent>();
    ASSERT_NE(surface->navMeshData(), nullptr);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->navMeshSurface(), surface);
    EXPECT_TRUE(agent->SetDestination(glm::vec3(6.0f, 0.0f, 0.0f)));
    Run(0.2f);
    DestroyImmediate(instance);
  }
}

}  // namespace
}  // namespace engine
