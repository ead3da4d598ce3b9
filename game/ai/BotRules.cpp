/*
 * Holds the decision rules as free functions that keep no state of their own: callers pass in the
 * decision count, the candidate lists or a Situation and act on the answer. Decide chooses an
 * errand, the two Closest functions find its goal, and Continuation says when it ends. Only Decide
 * draws random numbers.
 */
#include "game/ai/BotRules.h"

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/characters/Character.h"
#include "game/weapons/WeaponSocle.h"

namespace BotRules {

IAPlayer::States Decide(int orders, bool armed) {
  // Range comes last in the condition, so an unarmed fighter's second decision uses no draw;
  // moving it forward would shift every later result of a seed.
  if (!armed && orders >= 3 && engine::Random::Range(0, 5) == 0) return IAPlayer::States::Search;
  if (armed && orders >= 6 && engine::Random::Range(0, 4) == 0) return IAPlayer::States::Chase;
  return IAPlayer::States::Move;
}

Character* ClosestFighter(const std::vector<Character*>& fighters, const Character& self) {
  glm::vec3 from = self.transform().position();
  Character* best = nullptr;
  float bestDistance = 0;
  for (Character* c : fighters) {
    if (!c || c == &self) continue;
    float d = glm::distance(from, c->transform().position());
    // The first candidate is taken through !best, so the initial 0 is never compared. Distances 4,
    // 2, 2 select the second entry, as the strict test keeps the earlier one.
    if (!best || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

WeaponSocle* ClosestPedestal(const std::vector<WeaponSocle*>& pedestals, glm::vec3 from) {
  WeaponSocle* best = nullptr;
  float bestDistance = 0;
  for (WeaponSocle* p : pedestals) {
    if (!p) continue;
    float d = glm::distance(from, p->transform().position());
    if (!best || d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  return best;
}

const char* ToString(IAPlayer::States state) {
  switch (state) {
    case IAPlayer::States::None:
      return "None";
    case IAPlayer::States::Idle:
      return "Idle";
    case IAPlayer::States::Move:
      return "Move";
    case IAPlayer::States::Chase:
      return "Chase";
    case IAPlayer::States::Search:
      return "Search";
  }
  return "None";
}

void TraceDecision(const Character& fighter, IAPlayer::States state) {
  if (!engine::Trace::enabled()) return;
  engine::Trace::Event("decision", {{"name", fighter.infos().name},
                                    {"state", ToString(state)},
                                    {"pos", engine::Trace::Vec(fighter.transform().position())}});
}

Verdict Continuation(const Situation& s) {
  // Must stay first: a later check could return plain Decide, and the caller would keep the
  // pedestal.
  if (s.pedestalChosen && s.armed) return Verdict::DropPedestalAndDecide;
  // Also ends a Search or Chase that found no goal, on the first test after it was entered.
  if (!s.pedestalChosen && !s.targetChosen && s.state != IAPlayer::States::Move) return Verdict::Decide;
  if (s.targetChosen && !s.targetAlive) return Verdict::Decide;
  if (s.chaseTimeIsUp) return Verdict::Decide;
  if (s.state == IAPlayer::States::Move && s.arrived) return Verdict::Decide;
  return Verdict::Keep;
}

}  // namespace BotRules
