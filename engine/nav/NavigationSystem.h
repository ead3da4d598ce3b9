#pragma once

// Navigation in a scene
// =====================
// The components that put the navigation module (NavMeshBuilder.h) into a scene:
//
//   NavMeshSurface    builds a mesh from the geometry below its object and runs one NavCrowd on it
//   NavMeshGeometry   a disc or box of geometry for surfaces, for tests and simple content
//   NavMeshAgent      a member of the nearest surface's crowd that moves its object
//   NavMesh           SamplePosition over every surface of the active scene
//   NavigationSystem  this file: steps every crowd once per fixed step and moves the agents' objects
//
// RegisterNavigationTypes() (NavigationTypes.h) makes the components known to the content loader.

#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

/// The scene's navigation service. During every fixed step, after the components' FixedUpdate and
/// before the physics step (order 100), it advances the crowd of every enabled surface by the fixed
/// step length, then writes the position of every agent that is on a mesh to its object's
/// transform (see NavMeshAgent::updatePosition).
///
/// Surfaces and agents register themselves (a surface while it has a crowd, an agent while it is
/// enabled); nobody else needs to call it. It is added to the scene by the first surface or agent
/// that needs it: `scene.GetOrAddSystem<NavigationSystem>()`. It keeps weak handles only.
class NavigationSystem final : public SceneSystem {
 public:
  static constexpr int kOrder = 100;
  int order() const override { return kOrder; }

  /// Steps the crowds by `fixedDeltaTime` seconds, then moves the agents' objects. [Units: s]
  void FixedStep(float fixedDeltaTime) override;

  /// Surfaces whose crowd is running (enabled, with a mesh), in the order they got it.
  std::vector<NavMeshSurface*> GetSurfaces() const;
  /// Enabled agents, on a mesh or not.
  std::vector<NavMeshAgent*> GetAgents() const;

 private:
  friend class NavMeshSurface;
  friend class NavMeshAgent;

  void AddSurface(NavMeshSurface& surface);
  void RemoveSurface(NavMeshSurface& surface);
  void AddAgent(NavMeshAgent& agent);
  void RemoveAgent(NavMeshAgent& agent);
  /// `surface` has a new crowd (built, rebuilt or enabled again): the enabled agents that were
  /// on its previous crowd or are on no mesh at all try to join a crowd where their object is.
  void OnCrowdCreated(NavMeshSurface& surface);

  std::vector<Handle<NavMeshSurface>> surfaces_;
  std::vector<Handle<NavMeshAgent>> agents_;
};

}  // namespace engine
