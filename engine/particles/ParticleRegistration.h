#pragma once
// Makes the particle components known to the content loader by name: ParticleSystem.
// Call once at start-up, after RegisterCoreTypes; calling it again changes nothing.
namespace engine {
void RegisterParticleTypes();
}
