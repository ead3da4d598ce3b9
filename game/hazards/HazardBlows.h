#pragma once
// HazardBlows: what a hazard does to a fighter. Hazards never kill; they stun (a knock-out of a given
// length) and shove. Every hazard of the game goes through these two functions, so that the event
// log sees every blow with its cause and there is one place where a hazard meets the fighter.
//
// Knock-outs: HazardKnockOut hands the blow to the fighter's own knock-out (Character::KnockOut,
// which owns the stun, its look, its 5 s cooldown and the {"ev":"knockout",...,"cause":...} event
// of a blow taken). Tests may put a recorder in its place with SetHazardKnockOutHandler.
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

/// A stand-in for the fighter's knock-out (tests): stun `fighter` for `time` seconds of game clock
/// because of `cause`. Returns whether the fighter took it.
using HazardKnockOutHandler = std::function<bool(Character& fighter, float time, const std::string& cause)>;

/// Knocks `fighter` out for `time` [Units: s] because of `cause` (the hazard's name, as logged:
/// "Boulder", "Thunder", "Bomb", "Fire", "Train").
void HazardKnockOut(Character& fighter, float time, const std::string& cause);

/// Installs a stand-in for the fighter's knock-out; an empty handler restores the fighter's own.
/// Returns the previous handler.
HazardKnockOutHandler SetHazardKnockOutHandler(HazardKnockOutHandler handler);

/// Pushes `fighter` with `force` in world axes [Units: see engine::ForceMode], taking a bot off its
/// navigation crowd for the flight (engine::AgentKnockback) so that the push moves it.
void HazardPush(Character& fighter, const glm::vec3& force, engine::ForceMode mode);
