#pragma once
// Navigation geometry from colliders: registers with NavMeshSurface a geometry collector for each
// collider type, so an arena's navigation mesh is built from the colliders below its surface.
// Lives in its own library (engine_physics_nav) so that physics and navigation do not depend on
// each other.
//
// What each collider gives (in world space; trigger colliders and colliders on a dynamic,
// non-kinematic body give nothing: they are not standing geometry):
// - BoxCollider standing upright (turned about Y only): a solid obstacle box. Its top is a floor
//   of its own, so a box floor is walked on and a crate's top is reachable when low enough.
//   A tilted box (a ramp): its six faces as walkable triangles; the surface walks those within
//   its slope limit and lets the others block.
// - SphereCollider: an obstacle box around the ball.
// - CapsuleCollider: an obstacle box around the capsule (turned with it about Y).
// - MeshCollider: its triangles as walkable triangles.
// The surface turns walkable triangles into blocking ones for objects outside its walkableMask.

namespace engine {

/// Registers the collectors (once is enough; again is harmless). Call at start-up, after
/// RegisterNavigationTypes.
void RegisterPhysicsNavGeometry();

}  // namespace engine
