#pragma once
// HazardSound: a hazard's sound effect, heard from where the hazard acts (positional, up to 40 m),
// keyed by the emitting object so that one hazard never stacks the same sound within 0.03 s.
// Silent when the publisher's sound service is missing (tests, headless runs without it).

#include <string>

namespace engine {
class Transform;
}

/// Plays the named effect ("Thunder", "BoulderBreak", "Explosion", "Fire", "Bounce", "Train") at
/// `at`, pitch drawn in [0.9, 1.1].
void PlayHazardSound(const std::string& name, engine::Transform& at);
