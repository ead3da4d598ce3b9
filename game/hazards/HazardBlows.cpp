#include "game/hazards/HazardBlows.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/AgentKnockback.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/Character.h"

namespace {
HazardKnockOutHandler& Handler() {
  static HazardKnockOutHandler handler;
  return handler;
}
HazardThrowHandler& ThrowHandler() {
  static HazardThrowHandler handler;
  return handler;
}

void BallisticThrow(Character& fighter, const glm::vec3& spot, float strength) {
  const float gravity = std::max(0.1f, -engine::Physics::gravity().y);
  const glm::vec3 launch = BallisticVelocity(fighter.transform().position(), spot, strength, gravity);
  glm::vec3 now(0.0f);
  if (auto* body = fighter.GetComponent<engine::Rigidbody>()) now = body->velocity();
  HazardPush(fighter, launch - now, engine::ForceMode::VelocityChange);
}
}  // namespace

void HazardKnockOut(Character& fighter, float time, const std::string& cause) {
  const bool taken = Handler() ? Handler()(fighter, time, cause) : true;
  if (taken) engine::Trace::Event("knockout", {{"name", fighter.infos().name}, {"time", time}, {"cause", cause}});
}

HazardKnockOutHandler SetHazardKnockOutHandler(HazardKnockOutHandler handler) {
  HazardKnockOutHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

void HazardPush(Character& fighter, const glm::vec3& force, engine::ForceMode mode) {
  engine::GameObject& object = fighter.gameObject();
  auto* agent = object.GetComponent<engine::NavMeshAgent>();
  if (agent && agent->enabled()) {
    auto* knockback = object.GetComponent<engine::AgentKnockback>();
    if (!knockback) knockback = object.AddComponent<engine::AgentKnockback>();
    knockback->Push(force, mode);
    return;
  }
  auto* knockback = object.GetComponent<engine::AgentKnockback>();
  if (knockback && knockback->isFlying()) {
    knockback->Push(force, mode);  // a flight already under way takes the new push
    return;
  }
  if (auto* body = object.GetComponent<engine::Rigidbody>()) body->AddForce(force, mode);
}

glm::vec3 BallisticVelocity(const glm::vec3& from, const glm::vec3& to, float height, float gravity) {
  const float top = std::max(from.y, to.y) + std::max(0.0f, height);
  const float rise = std::sqrt(2 * gravity * (top - from.y));
  const float flight = rise / gravity + std::sqrt(2 * (top - to.y) / gravity);
  if (flight <= 0) return glm::vec3(0.0f);
  return glm::vec3((to.x - from.x) / flight, rise, (to.z - from.z) / flight);
}

void HazardThrowToSpot(Character& fighter, const engine::Transform& spot, float strength) {
  if (ThrowHandler())
    ThrowHandler()(fighter, spot, strength);
  else
    BallisticThrow(fighter, spot.position(), strength);
}

HazardThrowHandler SetHazardThrowHandler(HazardThrowHandler handler) {
  HazardThrowHandler previous = std::move(ThrowHandler());
  ThrowHandler() = std::move(handler);
  return previous;
}
