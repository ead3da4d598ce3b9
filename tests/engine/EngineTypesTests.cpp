// RegisterEngineTypes: the one registration call connects every module, so no content meets an
// unknown type and no navigation-geometry type is left without its collector.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavMeshSurface.h"

namespace {

TEST(EngineTypesTest, EveryNavigationGeometryTypeHasItsCollector) {
  engine::RegisterEngineTypes();
  std::vector<std::string> geometryTypes, uncollected;
  for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
    // Abstract bases (Collider) have no components of their own to collect.
    if (!type->create || !type->HasTrait(engine::kNavigationGeometryTrait)) continue;
    geometryTypes.push_back(type->name);
    if (!engine::NavMeshSurface::HasGeometryCollector(*type)) uncollected.push_back(type->name);
  }
  EXPECT_TRUE(uncollected.empty()) << "without a collector: " << testing::PrintToString(uncollected);
  // The colliders and the navigation module's own shape are among them (so the check has teeth).
  for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "NavMeshGeometry"})
    EXPECT_NE(std::find(geometryTypes.begin(), geometryTypes.end(), name), geometryTypes.end()) << name;
}

TEST(EngineTypesTest, EveryModulesComponentsAreKnownByName) {
  engine::RegisterEngineTypes();
  // One component of each module, by the name content files use.
  for (const char* name : {"Transform", "AudioSource", "Animator", "Rigidbody", "NavMeshSurface", "ParticleSystem",
                           "MeshRenderer", "Canvas"})
    EXPECT_NE(engine::TypeRegistry::Find(name), nullptr) << name;
}

}  // namespace
