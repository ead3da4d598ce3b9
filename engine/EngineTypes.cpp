/*
 * Runs the modules' own registration functions in one fixed sequence. A module with types of its
 * own needs its call here, and a step that joins two modules must come after the calls for both.
 */
#include "engine/EngineTypes.h"

#include "engine/anim/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/particles/ParticleRegistration.h"
#include "engine/physics/PhysicsNavigation.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterEngineTypes() {
  RegisterCoreTypes();
  RegisterAudioTypes();
  RegisterAnimationTypes();
  RegisterPhysicsTypes();
  RegisterNavigationTypes();
  RegisterPhysicsNavigation();  // after both: colliders as navigation geometry, agents on bodies
  RegisterParticleTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
}

}  // namespace engine
