#pragma once
// The physics side of navigation, in its own library (engine_physics_nav) so that physics and
// navigation do not depend on each other. RegisterPhysicsNavigation() installs both halves:
//
// 1. Navigation geometry from colliders: a geometry collector for each collider type, registered
//    with NavMeshSurface, so an arena's navigation mesh is built from the colliders below its
//    surface.
// 2. Bodies carried by agents: the NavMeshAgent placed hook. Each time an agent puts its object
//    where the crowd has it, a dynamic Rigidbody on that object gets the agent's velocity, so
//    the body moves with the crowd (and pushes what it walks into with that velocity) instead of
//    keeping the speed that gravity and earlier pushes gave it. A kinematic body follows its
//    transform by itself and is left alone. To push an agent's object with physics, take it off
//    the crowd first: AgentKnockback.h.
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

/// Registers the geometry collectors, the agents' placed hook and the AgentKnockback component
/// (once is enough; again is harmless). Call at start-up, after RegisterNavigationTypes and RegisterPhysicsTypes.
void RegisterPhysicsNavigation();

}  // namespace engine
