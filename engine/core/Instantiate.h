#pragma once
// Instantiate and Destroy: making copies of templates or live objects, and removing objects.
//
// A copy is deep: every object, component and reflected field of the original tree is copied, and
// every reference that points inside the copied tree is remapped to its copy (references to objects
// outside it, such as templates or scene services, are kept). Non-reflected runtime state is not
// copied: the copy starts fresh, like a newly loaded object.
//
// The copy lands in the active scene (or under `parent`; refused, logged and nullptr while the
// children of `parent` are being walked: see GameObject.h, "Walks"). When it is active there, the creation
// hook (Awake) of every component of the copy runs first, in hierarchy order, then OnEnable; Start
// comes before the copy's first frame update.

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

class Transform;

/// A copy at the original's world position and rotation, at the scene root.
GameObject* Instantiate(const GameObject& original);
/// A copy under `parent`. With `instantiateInWorldSpace` false the original's local position,
/// rotation and scale are used relative to `parent`; with true its world pose is kept.
GameObject* Instantiate(const GameObject& original, Transform* parent, bool instantiateInWorldSpace = false);
/// A copy at a world position and rotation, under `parent` when given.
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

/// Copies the original component's whole object and returns the copy's matching component.
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr, bool instantiateInWorldSpace = false);
template <class T>
T* Instantiate(const T& original, const glm::vec3& position, const glm::quat& rotation, Transform* parent = nullptr);

/// A detached copy (no scene, no callbacks): how templates nest other templates.
std::unique_ptr<GameObject> CloneDetached(const GameObject& original);

/// Destruction at the end of the frame (or after `delay` seconds of game clock).
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
/// Destruction now: OnDisable and OnDestroy run for the whole subtree before this returns.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

namespace detail {
/// Copies the tree of `original`'s object and returns the copy of `original` itself.
Component* InstantiateComponent(const Component& original, Transform* parent, bool worldSpace,
                                const glm::vec3* position, const glm::quat* rotation);
}  // namespace detail

template <class T>
T* Instantiate(const T& original, Transform* parent, bool instantiateInWorldSpace) {
  return static_cast<T*>(detail::InstantiateComponent(original, parent, instantiateInWorldSpace, nullptr, nullptr));
}
template <class T>
T* Instantiate(const T& original, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
  return static_cast<T*>(detail::InstantiateComponent(original, parent, true, &position, &rotation));
}

}  // namespace engine
