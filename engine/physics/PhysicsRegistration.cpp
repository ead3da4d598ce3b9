/*
 * Fills the shared TypeRegistry with the physics component types in one start-up call, which has
 * to come before RegisterPhysicsNavigation().
 */
#include "engine/physics/PhysicsRegistration.h"

#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// Keeps each base ahead of the types derived from it: Collider before the four shapes, Joint
// before the hinge and character joints. AgentKnockback is not in this list because
// RegisterPhysicsNavigation() registers it.
void RegisterPhysicsTypes() {
  TypeRegistry::Register<Rigidbody>();
  TypeRegistry::Register<Collider>();
  TypeRegistry::Register<BoxCollider>();
  TypeRegistry::Register<SphereCollider>();
  TypeRegistry::Register<CapsuleCollider>();
  TypeRegistry::Register<MeshCollider>();
  TypeRegistry::Register<Joint>();
  TypeRegistry::Register<HingeJoint>();
  TypeRegistry::Register<CharacterJoint>();
}

}  // namespace engine
