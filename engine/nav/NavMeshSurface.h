#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

class NavMeshData;

/// Adds the geometry of one component to a mesh source, in world space. Registered per component
/// type with NavMeshSurface::RegisterGeometryCollector.
using NavGeometryCollector = std::function<void(Component&, NavMeshSource&)>;

/// The walkable surface of an arena: builds a navigation mesh at run time from the geometry below
/// its object, and runs the crowd its agents (NavMeshAgent) walk in.
///
/// Geometry. BuildNavMesh walks the surface's own object and its descendants in hierarchy order,
/// skipping inactive objects (with everything below them; the surface's own object counts even when
/// inactive) and objects whose layer is not in `layerMask`. Every enabled component of a walked
/// object whose type has a collector (RegisterGeometryCollector; the collector of the nearest base
/// type when its own type has none) adds its shape:
/// - surfaces (floors, ramps, mesh colliders) as walkable triangles,
/// - solid volumes (boxes) as obstacle boxes: nothing under or inside them is walkable, their flat
///   top is a floor of its own (reachable when within agentMaxClimb of the floor around it),
/// - anything only meant to block as obstacle triangles.
/// Collectors describe shapes; the surface decides where agents may walk: the walkable triangles
/// of an object whose layer is not in `walkableMask` become blocking triangles. So the arena's
/// floor on a walkable layer is walked on, a wall mesh on another layer only blocks, and boxes are
/// obstacles with walkable tops on any layer.
///
/// A component whose type declares navigation geometry (kNavigationGeometryTrait, as colliders do)
/// but has no collector makes the build fail (UnregisteredGeometry) rather than leave its shape out:
/// the colliders' collectors come from RegisterPhysicsNavigation, which RegisterEngineTypes calls.
///
/// Mesh and crowd. A successful build replaces the mesh; a failed one logs an error and keeps the
/// previous mesh. While the surface is enabled and has a mesh it runs one NavCrowd on it, stepped
/// by the scene's NavigationSystem. A new crowd (after a build, or when the surface is enabled
/// again) takes in the enabled agents that were on the previous crowd or on no mesh (each at its
/// object's position, without its path). Disabling the surface, RemoveData and destruction end the
/// crowd: its agents are off the mesh from then on (NavMeshAgent::isOnNavMesh is false) until a
/// Warp, a re-enable or a new crowd places them.
///
/// Cloning (Instantiate) copies the settings; the copy has no mesh until it builds one (meshes are
/// in world space and belong to where they were built).
class NavMeshSurface : public Component {
  ENGINE_COMPONENT(NavMeshSurface, Component)

 public:
  // [SECTION] Settings (reflected; content writes them as nested objects:
  //   {"buildSettings": {"agentRadius": 0.3}, "layerMask": 256}).

  /// How BuildNavMesh builds the mesh (units and limits there).
  NavMeshBuildSettings buildSettings;
  /// Layers whose objects give geometry: bit i for layer i; -1 (every bit) for all layers.
  int layerMask = -1;
  /// Layers whose walkable triangles may be walked on; the others only block. Bits as layerMask.
  int walkableMask = -1;
  /// The crowd's capacity and tuning, read when the crowd is made (units and limits there).
  NavCrowdSettings crowdSettings;

  // [SECTION] Geometry collectors.

  /// Sets the collector of components of `type` (replacing any earlier one for that type). It
  /// applies to components of derived types too, unless they have their own. Collectors must not
  /// change the scene. Register at start-up (RegisterEngineTypes does the engine's own).
  static void RegisterGeometryCollector(const TypeInfo& type, NavGeometryCollector collector);
  /// True when components of `type` have a collector (their own or their nearest base type's).
  static bool HasGeometryCollector(const TypeInfo& type);

  /// The geometry a build would use now (see the class comment). Allocates; for builds, tests and
  /// debug views.
  NavMeshSource CollectSources() const;

  // [SECTION] Mesh.

  /// Collects the geometry and builds the mesh (about 2 ms for an arena at 0.25 m cells). On
  /// success replaces the mesh and, while the surface is enabled, the crowd. On failure returns
  /// why, logs an error line starting with "NavMeshSurface::BuildNavMesh:" and changes nothing.
  NavBuildStatus BuildNavMesh();

  /// Drops the mesh and ends the crowd.
  void RemoveData();

  /// The mesh, or null before a successful build.
  const std::shared_ptr<NavMeshData>& navMeshData() const { return data_; }
  /// The running crowd, or null while the surface is disabled or has no mesh.
  NavCrowd* crowd() const { return crowd_.get(); }
  /// Changes every time the crowd is made or ended, so agents can tell whether the crowd they
  /// joined is still the one running.
  std::uint64_t crowdSerial() const { return crowdSerial_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void BuildNavMeshOperation();  // BuildNavMesh for invocation by name ("BuildNavMesh")
  void StartCrowd();
  void EndCrowd();

  std::shared_ptr<NavMeshData> data_;
  std::unique_ptr<NavCrowd> crowd_;
  std::uint64_t crowdSerial_ = 0;
  bool running_ = false;  // between OnEnable and OnDisable
};

}  // namespace engine
