#pragma once
// AgentKnockback: the one way to push an object that a navigation agent walks (a bot) with
// physics. Bombs, boulders, bouncer pads and ragdolls all go through it.
//
// Why a pattern is needed: while its agent is on the mesh the crowd owns the object's position
// and sets it back every step (NavMeshAgent.h), so a force on its body alone moves nothing. A
// push therefore takes the object off the crowd for the flight and hands it back on landing:
//
//   1. Push(force) takes it off the crowd: the agent's destination is noted, the agent disabled,
//      and the body made dynamic (it is already, unless content made it kinematic).
//   2. The force pushes the body (any ForceMode) and physics flies it: gravity, contacts, drag.
//   3. It has landed when, at least minFlightTime after the push, it rests on something below
//      it (a contact whose normal points up, within 45 degrees of vertical) and it moves slower
//      than landingSpeed.
//   4. Back on the mesh: the agent is enabled and warped to the mesh point nearest to where the
//      object landed (within landingSearchRadius), the body gets its kinematic flag back, and the
//      agent heads for the destination it had before the push, from where it landed.
//
// A landing with no mesh point within reach (the sea, a roof) keeps the object off the crowd, on
// its body; each step it rests there, the return is tried again, so it goes back as soon as
// something carries it within reach. Pushing again during a flight adds the new force to the
// flight. Do not enable the agent yourself during a flight. When the object must not go back to
// walking (its fighter died and became a ragdoll), Cancel() the flight.
//
// It sits beside NavMeshAgent and Rigidbody on the bot's object; without either Push logs an
// error and does nothing. Part of engine_physics_nav (RegisterPhysicsNavigation registers it).

#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class NavMeshAgent;
class Rigidbody;
struct Collision;

class AgentKnockback final : public Component {
  ENGINE_COMPONENT(AgentKnockback, Component)

 public:
  // [SECTION] Settings (reflected)

  /// A flight lasts at least this long, so the push's own step does not count as a landing.
  /// [Units: seconds of game clock] [Limit: >= 0]
  float minFlightTime = 0.1f;
  /// Below this speed a body resting on the ground has landed. [Units: m/s] [Limit: > 0]
  float landingSpeed = 0.5f;
  /// How far from where it landed the mesh point it returns to may be. [Units: m] [Limit: >= 0]
  float landingSearchRadius = 2.0f;

  // [SECTION] Pushes

  /// Takes the object off the crowd and pushes its body with `force` through its centre of mass,
  /// world axes. [Units: see ForceMode]
  void Push(const glm::vec3& force, ForceMode mode = ForceMode::Impulse);
  /// Between a push and the return to the mesh.
  bool isFlying() const { return flying_; }
  /// Ends the flight where it is, without a return: the agent stays disabled and the body keeps
  /// flying under physics with its kinematic flag as it is now.
  void Cancel();

 protected:
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override { NoteGround(collision); }
  void OnCollisionStay(const Collision& collision) override { NoteGround(collision); }

 private:
  void NoteGround(const Collision& collision);
  bool TryReturnToMesh(NavMeshAgent& agent, Rigidbody& body);

  bool flying_ = false;
  float flightTime_ = 0.0f;               // [Units: s] since the push
  bool onGround_ = false;                 // a contact below it was delivered since the last FixedUpdate
  bool wasKinematic_ = false;             // the body's flag before the push
  std::optional<glm::vec3> destination_;  // the agent's, when the push came
};

}  // namespace engine
