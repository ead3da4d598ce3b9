#include "engine/physics/AgentKnockback.h"

#include <spdlog/spdlog.h>
#include <glm/geometric.hpp>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// A contact whose normal (towards this body) is within 45 degrees of straight up is ground.
constexpr float kGroundNormalY = 0.7071f;

}  // namespace

ENGINE_REFLECT(AgentKnockback) {
  t.Field("minFlightTime", &AgentKnockback::minFlightTime);
  t.Field("landingSpeed", &AgentKnockback::landingSpeed);
  t.Field("landingSearchRadius", &AgentKnockback::landingSearchRadius);
}

void AgentKnockback::Push(const glm::vec3& force, ForceMode mode) {
  auto* agent = gameObject().GetComponent<NavMeshAgent>();
  auto* body = gameObject().GetComponent<Rigidbody>();
  if (agent == nullptr || body == nullptr) {
    spdlog::error("AgentKnockback::Push: '{}' needs a NavMeshAgent and a Rigidbody beside it", gameObject().name());
    return;
  }
  if (!flying_) {
    destination_ = agent->destination();
    wasKinematic_ = body->isKinematic();
    agent->SetEnabled(false);  // off the crowd: the body is physics' now
    body->SetIsKinematic(false);
    flying_ = true;
    flightTime_ = 0.0f;
    onGround_ = false;
  }
  body->AddForce(force, mode);
}

void AgentKnockback::Cancel() {
  flying_ = false;
  destination_.reset();
}

void AgentKnockback::NoteGround(const Collision& collision) {
  if (!flying_) return;
  for (const ContactPoint& contact : collision.Contacts()) {
    if (contact.normal.y >= kGroundNormalY) onGround_ = true;
  }
}

void AgentKnockback::FixedUpdate() {
  if (!flying_) return;
  // The contacts noted so far came from the last physics step; the next step's start afresh.
  const bool onGround = onGround_;
  onGround_ = false;
  flightTime_ += Time::fixedDeltaTime();
  auto* agent = gameObject().GetComponent<NavMeshAgent>();
  auto* body = gameObject().GetComponent<Rigidbody>();
  if (agent == nullptr || body == nullptr) {
    flying_ = false;  // removed during the flight: nothing left to hand back
    return;
  }
  const bool landed = flightTime_ >= minFlightTime && onGround && glm::length(body->velocity()) < landingSpeed;
  if (landed) TryReturnToMesh(*agent, *body);
}

bool AgentKnockback::TryReturnToMesh(NavMeshAgent& agent, Rigidbody& body) {
  NavMeshHit hit;
  if (!NavMesh::SamplePosition(transform().position(), landingSearchRadius, hit)) return false;
  agent.SetEnabled(true);
  if (!agent.Warp(hit.position)) {
    agent.SetEnabled(false);  // the mesh point found is not on a running crowd: stay on the body
    return false;
  }
  body.SetIsKinematic(wasKinematic_);
  flying_ = false;
  if (destination_) agent.SetDestination(*destination_);
  destination_.reset();
  return true;
}

}  // namespace engine
