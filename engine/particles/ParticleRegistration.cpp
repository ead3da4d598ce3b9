/*
 * Registers ParticleSystem with the type registry so that content can name it.
 */
#include "engine/particles/ParticleRegistration.h"

#include "engine/core/Reflection.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

void RegisterParticleTypes() { TypeRegistry::Register<ParticleSystem>(); }

}  // namespace engine
