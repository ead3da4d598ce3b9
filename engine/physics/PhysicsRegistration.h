#pragma once
// Makes the physics components known to the content loader by name: Rigidbody, BoxCollider,
// SphereCollider, CapsuleCollider, MeshCollider, HingeJoint, CharacterJoint (and their bases).
namespace engine {
void RegisterPhysicsTypes();
}
