#pragma once
// HazardBlows: what a hazard does to a fighter. Hazards never kill; they stun (a knock-out of a given
// length) and shove. Every hazard of the game goes through these two functions, so that the event
// log sees every blow with its cause and there is one place where a hazard meets the fighter.
//
// Knock-outs: HazardKnockOut hands the blow to the knock-out handler and, when the fighter took it,
// logs {"ev":"knockout","name":...,"time":...,"cause":...}. The handler is the fighter's own
// knock-out (which owns the stun, its look and its 5 s cooldown) and answers whether the blow took
// (false while the cooldown runs). Until the fighter has one the handler is empty: every blow is
// logged and nothing else happens to the fighter. The fighter's side installs its handler with
// SetHazardKnockOutHandler once at start-up; tests install a recorder.
//
// Throws: a bouncer pad sends a fighter onto a spot (HazardThrowToSpot). The fighter's own scripted
// hop (GoToSpot) owns that once it has one and is installed with SetHazardThrowHandler; until then
// the default handler throws the body on a ballistic arc that peaks `strength` metres above the
// higher end and lands on the spot, through HazardPush.
//
// Pushes: a bot walks on the navigation crowd, which owns its position, so a force on its body alone
// moves nothing. HazardPush therefore goes through the engine's AgentKnockback (added to the fighter
// on its first push) whenever the fighter's navigation agent is enabled, and straight to its rigid
// body otherwise (the player's fighter, a fighter off the mesh).

#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"

class Character;
namespace engine {
class Transform;
}

/// Where a hazard's knock-out goes: stun `fighter` for `time` seconds of game clock (`cause` as
/// logged; the fighter's own knock-out has no use for it). Returns whether the fighter took it.
using HazardKnockOutHandler = std::function<bool(Character& fighter, float time, const std::string& cause)>;

/// Knocks `fighter` out for `time` [Units: s] because of `cause` (the hazard's name, as logged:
/// "Boulder", "Thunder", "Bomb", "Fire", "Train").
void HazardKnockOut(Character& fighter, float time, const std::string& cause);

/// Installs where knock-outs go; an empty handler only logs them. Returns the previous handler.
HazardKnockOutHandler SetHazardKnockOutHandler(HazardKnockOutHandler handler);

/// Where a bouncer's throw goes: send `fighter` onto `spot`'s position, `strength` metres high (the
/// shape of the fighter's own GoToSpot, so it can be installed as it is).
using HazardThrowHandler = std::function<void(Character& fighter, const engine::Transform& spot, float strength)>;

/// Throws `fighter` onto the position of `spot` on an arc `strength` [Units: m] high.
void HazardThrowToSpot(Character& fighter, const engine::Transform& spot, float strength);

/// Installs where throws go; an empty handler restores the ballistic default. Returns the previous.
HazardThrowHandler SetHazardThrowHandler(HazardThrowHandler handler);

/// The launch velocity of a ballistic arc from `from` to `to` that rises `height` [Units: m] above
/// the higher of the two under `gravity` [Units: m/s², pointing down] (the default throw).
glm::vec3 BallisticVelocity(const glm::vec3& from, const glm::vec3& to, float height, float gravity);

/// Pushes `fighter` with `force` in world axes [Units: see engine::ForceMode], taking a bot off its
/// navigation crowd for the flight (engine::AgentKnockback) so that the push moves it.
void HazardPush(Character& fighter, const glm::vec3& force, engine::ForceMode mode);
