/*
 * Collects navigation geometry from an object and its children, builds a mesh from it and runs a
 * crowd on that mesh while the component is enabled. Collectors, looked up by component type in a
 * table shared by all surfaces, turn components into sources, which layer masks then filter and
 * reclassify. A new mesh replaces the old one only after a successful build. StartCrowd and
 * EndCrowd keep the crowd, its serial number and the registration with NavigationSystem in step,
 * so changes to the crowd should go through them.
 */
#include "engine/nav/NavMeshSurface.h"

#include <unordered_map>
#include <utility>

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

namespace {

// A function-local static is constructed on first use, so registration works even during static
// initialisation of other files.
std::unordered_map<const TypeInfo*, NavGeometryCollector>& Collectors() {
  static std::unordered_map<const TypeInfo*, NavGeometryCollector> collectors;
  return collectors;
}

// Walks from the type up its base chain, so a derived component uses its base's collector unless
// it has a nearer one. The pointer refers to the table's own entry, not a copy.
const NavGeometryCollector* FindCollector(const TypeInfo& type) {
  const auto& collectors = Collectors();
  for (const TypeInfo* t = &type; t; t = t->base) {
    if (const auto it = collectors.find(t); it != collectors.end()) return &it->second;
  }
  return nullptr;
}

bool InMask(int mask, int layer) {
  // The range test comes first because shifting by 32 or more, or by a negative count, is
  // undefined. Mask 5 holds layers 0 and 2: 5 >> 2 is 1, whose low bit is set.
  return layer >= 0 && layer < 32 && (static_cast<std::uint32_t>(mask) >> layer) & 1u;
}

// Appends `part` to `out`; its walkable triangles become blocking ones unless `walkable`.
void Append(NavMeshSource& out, const NavMeshSource& part, bool walkable) {
  if (walkable)
    out.AddTriangles(part.vertices, part.indices);
  else
    out.AddObstacleTriangles(part.vertices, part.indices);
  out.AddObstacleTriangles(part.obstacleVertices, part.obstacleIndices);
  out.obstacleBoxes.insert(out.obstacleBoxes.end(), part.obstacleBoxes.begin(), part.obstacleBoxes.end());
}

// `uncollected` (when given) receives the first component that has navigation geometry but no
// collector: its shape would be missing from the mesh.
void CollectFrom(const GameObject& object, bool isSurfaceObject, int layerMask, int walkableMask, NavMeshSource& out,
                 const Component** uncollected) {
  // An inactive child drops out with its whole subtree. The surface's own object is exempt from
  // this test.
  if (!isSurfaceObject && !object.activeSelf()) return;
  // The mask filters only this object's own components; its children are still visited and tested
  // by their own layers.
  if (InMask(layerMask, object.layer())) {
    const bool walkable = InMask(walkableMask, object.layer());
    for (const auto& component : object.components()) {
      if (!component->enabled()) continue;
      const NavGeometryCollector* collector = FindCollector(component->GetType());
      if (!collector) {
        // Only types carrying the trait count as missing; other components without a collector are
        // simply no geometry. The second test keeps the first one found.
        if (uncollected && !*uncollected && component->GetType().HasTrait(kNavigationGeometryTrait))
          *uncollected = component.get();
        continue;
      }
      // A fresh source for each component lets Append turn that component's walkable triangles
      // into blocking ones without touching those collected earlier.
      NavMeshSource part;
      (*collector)(*component, part);
      Append(out, part, walkable);
    }
  }
  for (const auto& child : object.children()) CollectFrom(*child, false, layerMask, walkableMask, out, uncollected);
}

// Null when the object is in no scene; otherwise the system is created on first need.
NavigationSystem* SystemOf(const Component& component) {
  Scene* scene = component.gameObject().scene();
  return scene ? &scene->GetOrAddSystem<NavigationSystem>() : nullptr;
}

}  // namespace

// The settings structs are plain (their library knows nothing of content); their fields are
// reflected here, where the surface that holds them is.
void NavMeshBuildSettings::Reflect(TypeBuilder<NavMeshBuildSettings>& t) {
  t.Field("agentRadius", &NavMeshBuildSettings::agentRadius);
  t.Field("agentHeight", &NavMeshBuildSettings::agentHeight);
  t.Field("agentMaxClimb", &NavMeshBuildSettings::agentMaxClimb);
  t.Field("agentMaxSlope", &NavMeshBuildSettings::agentMaxSlope);
  t.Field("cellSize", &NavMeshBuildSettings::cellSize);
  t.Field("cellHeight", &NavMeshBuildSettings::cellHeight);
  t.Field("minRegionArea", &NavMeshBuildSettings::minRegionArea);
  t.Field("maxEdgeLength", &NavMeshBuildSettings::maxEdgeLength);
  t.Field("maxEdgeError", &NavMeshBuildSettings::maxEdgeError);
}

void NavCrowdSettings::Reflect(TypeBuilder<NavCrowdSettings>& t) {
  t.Field("maxAgents", &NavCrowdSettings::maxAgents);
  t.Field("maxAgentRadius", &NavCrowdSettings::maxAgentRadius);
  t.Field("arrivalTolerance", &NavCrowdSettings::arrivalTolerance);
}

ENGINE_REFLECT(NavMeshSurface) {
  t.Field("buildSettings", &NavMeshSurface::buildSettings);
  t.Field("layerMask", &NavMeshSurface::layerMask);
  t.Field("walkableMask", &NavMeshSurface::walkableMask);
  t.Field("crowdSettings", &NavMeshSurface::crowdSettings);
  t.Operation("BuildNavMesh", &NavMeshSurface::BuildNavMeshOperation);
  t.Operation("RemoveData", &NavMeshSurface::RemoveData);
}

void NavMeshSurface::RegisterGeometryCollector(const TypeInfo& type, NavGeometryCollector collector) {
  // The key is the address of the TypeInfo, so lookups must use the same object. Registering a
  // type again replaces its collector.
  Collectors()[&type] = std::move(collector);
}

bool NavMeshSurface::HasGeometryCollector(const TypeInfo& type) { return FindCollector(type) != nullptr; }

// Passes no place for `uncollected`, so components that lack a collector are left out silently
// here, while BuildNavMesh refuses them.
NavMeshSource NavMeshSurface::CollectSources() const {
  NavMeshSource source;
  CollectFrom(gameObject(), true, layerMask, walkableMask, source, nullptr);
  return source;
}

NavBuildStatus NavMeshSurface::BuildNavMesh() {
  NavMeshSource source;
  const Component* uncollected = nullptr;
  CollectFrom(gameObject(), true, layerMask, walkableMask, source, &uncollected);
  if (uncollected) {
    // A mesh without that shape (a floor, a wall) would be wrong without a word: refuse instead.
    spdlog::error(
        "NavMeshSurface::BuildNavMesh: '{}' could not build its mesh: the {} of '{}' is navigation geometry but no "
        "geometry collector is registered for {} (call engine::RegisterEngineTypes() at start-up); it keeps the "
        "mesh it had",
        name(), uncollected->GetType().name, uncollected->name(), uncollected->GetType().name);
    return NavBuildStatus::UnregisteredGeometry;
  }
  const NavMeshBuildResult result = NavMeshBuilder::Build(source, buildSettings);
  if (result.status != NavBuildStatus::Ok) {
    spdlog::error("NavMeshSurface::BuildNavMesh: '{}' could not build its mesh ({}); it keeps the mesh it had", name(),
                  ToString(result.status));
    return result.status;
  }
  // Reached only on success, so the failures above leave the old mesh and its crowd running.
  data_ = result.mesh;
  // When the component is not running, the mesh waits in data_ until OnEnable starts its crowd.
  // The returned status speaks of the mesh; a crowd that cannot be created is only logged.
  if (running_) StartCrowd();
  return NavBuildStatus::Ok;
}

// Gives the reflected operation a void signature; the status is dropped, as BuildNavMesh has
// already logged a failure.
void NavMeshSurface::BuildNavMeshOperation() { BuildNavMesh(); }

void NavMeshSurface::RemoveData() {
  // The crowd ends before this surface lets go of the mesh the crowd runs on.
  EndCrowd();
  data_.reset();
}

void NavMeshSurface::OnEnable() {
  running_ = true;
  if (data_) StartCrowd();
}

void NavMeshSurface::OnDisable() {
  // The mesh stays in data_, so enabling the component again needs no new build.
  running_ = false;
  EndCrowd();
}

void NavMeshSurface::OnDestroy() { RemoveData(); }

void NavMeshSurface::StartCrowd() {
  // Ends the old crowd and its registration first, so if Create fails the surface is left with a
  // mesh, no crowd and no entry in the system.
  EndCrowd();
  crowd_ = NavCrowd::Create(data_, crowdSettings);
  if (!crowd_) {
    spdlog::error("NavMeshSurface::BuildNavMesh: '{}' has a mesh but no crowd; check crowdSettings", name());
    return;
  }
  // Replacing a live crowd raises the serial twice, once in EndCrowd and once here, for example
  // from 1 to 3, so a stored serial shows that the crowd has changed.
  ++crowdSerial_;
  if (NavigationSystem* system = SystemOf(*this)) {
    // The surface is added before the system is told of its crowd.
    system->AddSurface(*this);
    system->OnCrowdCreated(*this);
  }
}

void NavMeshSurface::EndCrowd() {
  // Without a crowd nothing changes, not even the serial, so OnDisable followed by OnDestroy ends
  // the crowd just once.
  if (!crowd_) return;
  crowd_.reset();
  ++crowdSerial_;
  // By now crowd_ is already empty, so the system finds no crowd on the surface it removes.
  if (NavigationSystem* system = SystemOf(*this)) system->RemoveSurface(*this);
}

}  // namespace engine
