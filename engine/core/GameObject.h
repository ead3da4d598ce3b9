#pragma once
// GameObject: a named node of the scene tree with a Transform and owned components.
//
// Ownership: a parent owns its children, an object owns its components, the Scene owns the roots.
// Objects that belong to no scene ("detached" trees) are templates: the content loader builds them
// and Instantiate copies them into the scene. Detached objects never receive callbacks.
//
// Activation: every object has its own active flag (activeSelf); it is active in the hierarchy when
// it and all its ancestors are active and it is part of a scene. Changing either runs Awake (first
// time), OnEnable and OnDisable on the components whose state flips, top-down.
//
// Never change the tree while walking it by hand: collect handles first (the engine's own walks do).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;
class TypeInfo;

class GameObject final : public Object {
 public:
  /// A new empty object at the root of the active scene (or detached when there is none).
  static GameObject* Create(std::string name = "GameObject");
  /// A new detached object (a template under construction). The caller owns it.
  static std::unique_ptr<GameObject> CreateDetached(std::string name = "GameObject");

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// "Untagged" unless set.
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer index in [0, 31]; see Layers for the names.
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  /// The scene this object lives in, or nullptr for a detached template.
  Scene* scene() const { return scene_; }
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// True once Destroy/DestroyImmediate has begun tearing it down.
  bool isBeingDestroyed() const { return destroying_; }

  /// Adds a component. On an active object, Awake and OnEnable run before this returns.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
  }
  /// Takes ownership of a detached tree and appends it as the last child, keeping its local values.
  /// How templates are assembled; on a scene object the usual activation callbacks run.
  GameObject* AdoptChild(std::unique_ptr<GameObject> child);

  /// Adds a component made elsewhere (for example by reflection).
  Component* AttachComponent(std::unique_ptr<Component> component);

  // [SECTION] Searches. "InChildren" includes the object itself and walks depth first in child order;
  // "InParent" includes the object itself then walks up. Inactive objects are skipped unless asked.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && scene_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (!includeInactive && !o->activeInHierarchy_ && o->scene_) continue;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  /// First component whose reflected type is `type` or derives from it.
  Component* GetComponentOfType(const TypeInfo& type) const;

  /// Depth-first search below this object (not the object itself) for a descendant named `name`.
  GameObject* FindDescendant(std::string_view name) const;

  /// The scene's root objects, or the detached tree's root.
  GameObject& root();

 private:
  friend class Scene;
  friend class Transform;
  friend class Cloner;
  explicit GameObject(std::string name);

  void RefreshActivation();  // recompute activeInHierarchy for the subtree and run the callbacks
  /// The same for several subtrees at once: every Awake of all of them runs before any OnEnable.
  static void RefreshActivationOf(const std::vector<GameObject*>& roots);
  void CollectActivationChanges(bool parentActive, std::vector<Handle<GameObject>>& changed);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool pendingDestroy_ = false;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  Transform* transform_ = nullptr;  // always components_[0]
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace engine
