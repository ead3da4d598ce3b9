// [Nav][Surface] A surface refuses to build when a component below it has navigation geometry but no
// collector: its shape would otherwise be missing from the mesh without a word.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshData.h"
#include "tests/engine/nav/NavSceneFixture.h"

namespace engine {

// Declares navigation geometry, as the colliders do, but no collector is ever registered for it:
// what a collider is when RegisterPhysicsNavigation was left out.
class UncollectedFloor : public Component {
  ENGINE_COMPONENT(UncollectedFloor, Component)
};
ENGINE_REFLECT(UncollectedFloor) { t.Trait(kNavigationGeometryTrait); }

// A derived type inherits the trait.
class UncollectedRamp : public UncollectedFloor {
  ENGINE_COMPONENT(UncollectedRamp, UncollectedFloor)
};
ENGINE_REFLECT(UncollectedRamp) {}

namespace {

class NavMeshSurfaceRegistrationTest : public navtest::NavSceneTest {};

TEST_F(NavMeshSurfaceRegistrationTest, GeometryWithoutACollectorIsAContentError) {
  NavMeshSurface* surface = MakeArena();  // builds: disc and box have NavMeshGeometry's collector
  const auto before = surface->navMeshData();
  ASSERT_NE(before, nullptr);

  GameObject* ramp = scene.CreateGameObject("Ramp");
  ramp->transform().SetParent(&surface->transform());
  ramp->AddComponent<UncollectedRamp>();
  LogCapture log;
  EXPECT_EQ(surface->BuildNavMesh(), NavBuildStatus::UnregisteredGeometry);
  EXPECT_EQ(surface->navMeshData(), before) << "the mesh it had is kept";
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string message = log.lines()[0].message;
  EXPECT_EQ(log.lines()[0].level, spdlog::level::err);
  EXPECT_EQ(message.rfind("NavMeshSurface::BuildNavMesh: 'Arena'", 0), 0u) << message;
  EXPECT_NE(message.find("UncollectedRamp of 'Ramp'"), std::string::npos) << message;
  EXPECT_NE(message.find("engine::RegisterEngineTypes()"), std::string::npos) << message;

  // Components without the trait are none of the surface's business; a disabled one gives nothing.
  ramp->GetComponent<UncollectedRamp>()->SetEnabled(false);
  ramp->AddComponent<NavMeshAgent>();
  EXPECT_EQ(surface->BuildNavMesh(), NavBuildStatus::Ok);
}

TEST_F(NavMeshSurfaceRegistrationTest, NavigationTypesBringTheirOwnCollector) {
  EXPECT_TRUE(NavMeshSurface::HasGeometryCollector(NavMeshGeometry::StaticType()));
  EXPECT_FALSE(NavMeshSurface::HasGeometryCollector(UncollectedFloor::StaticType()));
  EXPECT_TRUE(UncollectedRamp::StaticType().HasTrait(kNavigationGeometryTrait)) << "inherited";
  EXPECT_FALSE(NavMeshAgent::StaticType().HasTrait(kNavigationGeometryTrait));
}

}  // namespace
}  // namespace engine
