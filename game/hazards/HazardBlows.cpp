/*
 * Chooses who carries out a hazard's blow. A knock-out goes to the installed handler if there is
 * one, otherwise to the fighter; a push goes to the knockback component or to the rigid body,
 * depending on what moves the fighter at that moment.
 */
#include "game/hazards/HazardBlows.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/AgentKnockback.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/Character.h"

namespace {
HazardKnockOutHandler& Handler() {
  // One handler serves the whole program; it starts empty, so blows reach Character::KnockOut
  // until one is set.
  static HazardKnockOutHandler handler;
  return handler;
}
}  // namespace

void HazardKnockOut(Character& fighter, float time, const std::string& cause) {
  if (Handler())
    Handler()(fighter, time, cause);
  else
    fighter.KnockOut(time, cause);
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
  // This lookup does not add the component: a fighter with no enabled agent and no flight under
  // way is pushed through its body.
  auto* knockback = object.GetComponent<engine::AgentKnockback>();
  if (knockback && knockback->isFlying()) {
    knockback->Push(force, mode);  // a flight already under way takes the new push
    return;
  }
  if (auto* body = object.GetComponent<engine::Rigidbody>()) body->AddForce(force, mode);
}
