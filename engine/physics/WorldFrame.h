#pragma once
// WorldFrame: an object's world matrix, rotation and lossy scale in one value, as the physics
// system reads them to place bodies and colliders. The values are the transform's own
// (Transform::localToWorldMatrix, rotation, lossyScale), which it keeps between reads and
// recomputes only where the parent chain changed, so reading the bones of a ragdoll one by one
// costs one composition per changed object, not the depth of each chain.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

struct WorldFrame {
  glm::mat4 localToWorld{1.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};  ///< lossy scale

  /// The frame of `object`'s transform.
  static WorldFrame Of(const GameObject& object);

  glm::vec3 position() const { return glm::vec3(localToWorld[3]); }
  glm::vec3 TransformPoint(const glm::vec3& local) const { return glm::vec3(localToWorld * glm::vec4(local, 1.0f)); }
};

}  // namespace engine
