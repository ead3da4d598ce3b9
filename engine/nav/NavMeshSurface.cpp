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

std::unordered_map<const TypeInfo*, NavGeometryCollector>& Collectors() {
  static std::unordered_map<const TypeInfo*, NavGeometryCollector> collectors;
  return collectors;
}

const NavGeometryCollector* FindCollector(const TypeInfo& type) {
  const auto& collectors = Collectors();
  for (const TypeInfo* t = &type; t; t = t->base) {
    if (const auto it = collectors.find(t); it != collectors.end()) return &it->second;
  }
  return nullptr;
}

bool InMask(int mask, int layer) {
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
  if (!isSurfaceObject && !object.activeSelf()) return;
  if (InMask(layerMask, object.layer())) {
    const bool walkable = InMask(walkableMask, object.layer());
    for (const auto& component : object.components()) {
      if (!component->enabled()) continue;
      const NavGeometryCollector* collector = FindCollector(component->GetType());
      if (!collector) {
        if (uncollected && !*uncollected && component->GetType().HasTrait(kNavigationGeometryTrait))
          *uncollected = component.get();
        continue;
      }
      NavMeshSource part;
      (*collector)(*component, part);
      Append(out, part, walkable);
    }
  }
  for (const auto& child : object.children()) CollectFrom(*child, false, layerMask, walkableMask, out, uncollected);
}

NavigationSystem* SystemOf(const Component& component) {
  Scene* scene = component.gameObject().scene();
  return scene ? &scene->GetOrAddSystem<NavigationSystem>() : nullptr;
}

}  // namespace

ENGINE_REFLECT(NavMeshSurface) {
  t.Field("agentRadius", &NavMeshSurface::agentRadius);
  t.Field("agentHeight", &NavMeshSurface::agentHeight);
  t.Field("agentClimb", &NavMeshSurface::agentClimb);
  t.Field("agentSlope", &NavMeshSurface::agentSlope);
  t.Field("cellSize", &NavMeshSurface::cellSize);
  t.Field("cellHeight", &NavMeshSurface::cellHeight);
  t.Field("minRegionArea", &NavMeshSurface::minRegionArea);
  t.Field("layerMask", &NavMeshSurface::layerMask);
  t.Field("walkableMask", &NavMeshSurface::walkableMask);
  t.Field("maxAgents", &NavMeshSurface::maxAgents);
  t.Field("maxAgentRadius", &NavMeshSurface::maxAgentRadius);
  t.Operation("BuildNavMesh", &NavMeshSurface::BuildNavMeshOperation);
  t.Operation("RemoveData", &NavMeshSurface::RemoveData);
}

void NavMeshSurface::RegisterGeometryCollector(const TypeInfo& type, NavGeometryCollector collector) {
  Collectors()[&type] = std::move(collector);
}

bool NavMeshSurface::HasGeometryCollector(const TypeInfo& type) { return FindCollector(type) != nullptr; }

NavMeshSource NavMeshSurface::CollectSources() const {
  NavMeshSource source;
  CollectFrom(gameObject(), true, layerMask, walkableMask, source, nullptr);
  return source;
}

NavMeshBuildSettings NavMeshSurface::GetBuildSettings() const {
  NavMeshBuildSettings settings;
  settings.agentRadius = agentRadius;
  settings.agentHeight = agentHeight;
  settings.agentMaxClimb = agentClimb;
  settings.agentMaxSlope = agentSlope;
  settings.cellSize = cellSize;
  settings.cellHeight = cellHeight;
  settings.minRegionArea = minRegionArea;
  return settings;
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
  const NavMeshBuildResult result = NavMeshBuilder::Build(source, GetBuildSettings());
  if (result.status != NavBuildStatus::Ok) {
    spdlog::error("NavMeshSurface::BuildNavMesh: '{}' could not build its mesh ({}); it keeps the mesh it had", name(),
                  ToString(result.status));
    return result.status;
  }
  m_data = result.mesh;
  if (m_running) StartCrowd();
  return NavBuildStatus::Ok;
}

void NavMeshSurface::BuildNavMeshOperation() { BuildNavMesh(); }

void NavMeshSurface::RemoveData() {
  EndCrowd();
  m_data.reset();
}

void NavMeshSurface::OnEnable() {
  m_running = true;
  if (m_data) StartCrowd();
}

void NavMeshSurface::OnDisable() {
  m_running = false;
  EndCrowd();
}

void NavMeshSurface::OnDestroy() { RemoveData(); }

void NavMeshSurface::StartCrowd() {
  EndCrowd();
  NavCrowdSettings settings;
  settings.maxAgents = maxAgents;
  settings.maxAgentRadius = maxAgentRadius;
  m_crowd = NavCrowd::Create(m_data, settings);
  if (!m_crowd) {
    spdlog::error("NavMeshSurface::BuildNavMesh: '{}' has a mesh but no crowd; check maxAgents and maxAgentRadius",
                  name());
    return;
  }
  ++m_crowdSerial;
  if (NavigationSystem* system = SystemOf(*this)) {
    system->AddSurface(*this);
    system->OnCrowdCreated(*this);
  }
}

void NavMeshSurface::EndCrowd() {
  if (!m_crowd) return;
  m_crowd.reset();
  ++m_crowdSerial;
  if (NavigationSystem* system = SystemOf(*this)) system->RemoveSurface(*this);
}

}  // namespace engine
