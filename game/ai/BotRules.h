#pragma once
// BotRules: the decision rules of a computer-controlled fighter, shared by the bots' controller
// (IAPlayer) and the autoplay pilot that steers the player's fighter the same way (AutoPilot).
//
// A decision picks one of three errands:
//   Move   walk to a random wander point of the arena;
//   Chase  run at the closest living fighter;
//   Search fetch the weapon of the closest pedestal that still carries one.
// The first two decisions of every fighter are walks. From its third decision on, an unarmed
// fighter goes looking for a weapon one time in five; from its sixth on, an armed fighter hunts one
// time in four; otherwise it walks. An unarmed fighter never chases and an armed one never searches.
//
// Each draw is one call of the one random service, made only when the conditions before it hold,
// so a seed replays every decision.

#include <vector>

#include <glm/vec3.hpp>

#include "game/ai/IAPlayer.h"

class Character;
class WeaponSocle;

namespace BotRules {

/// The decision number `orders` (1 for the first) of a fighter that holds a weapon or not. Draws
/// from the random service: uniformly 0..4 when unarmed and orders >= 3 (Search on 0), uniformly
/// 0..3 when armed and orders >= 6 (Chase on 0); no draw otherwise.
IAPlayer::States Decide(int orders, bool armed);

/// The closest of `fighters` to `self`'s position, `self` left out, by straight-line distance; the
/// earliest in list order among equal distances; null when there is nobody else.
Character* ClosestFighter(const std::vector<Character*>& fighters, const Character& self);

/// The closest of `pedestals` to `from`, by straight-line distance; the earliest in list order on a
/// tie; null for an empty list.
WeaponSocle* ClosestPedestal(const std::vector<WeaponSocle*>& pedestals, glm::vec3 from);

/// "None", "Idle", "Move", "Chase" or "Search".
const char* ToString(IAPlayer::States state);

/// Writes the decision of `fighter` to the event log:
/// {"ev":"decision","name":"Razor","state":"Chase","pos":[x,y,z]} (nothing while the log is off).
void TraceDecision(const Character& fighter, IAPlayer::States state);

/// What the per-step continuation test says.
enum class Verdict {
  Keep,                   ///< go on with the current errand
  Decide,                 ///< take a new decision now
  DropPedestalAndDecide,  ///< forget the chosen pedestal, then take a new decision
};

/// What the continuation test looks at.
struct Situation {
  IAPlayer::States state = IAPlayer::States::Idle;
  bool pedestalChosen = false;  ///< a pedestal from the last Search is still there
  bool armed = false;           ///< the fighter holds a weapon
  bool targetChosen = false;    ///< a fighter from the last Chase is still there
  bool targetAlive = false;     ///< ... and alive
  bool arrived = false;         ///< the walk (or the last aim) is done
  bool chaseTimeIsUp = false;   ///< a chase of the player's fighter ran past its time limit
};

/// The continuation test, its checks in this order: a chosen pedestal once the fighter is armed
/// (drop it); nothing chosen outside a walk; a chosen fighter that is dead; a chase of the player's
/// fighter past its time limit; a walk that has arrived. Any of them ends the errand.
Verdict Continuation(const Situation& s);

}  // namespace BotRules
