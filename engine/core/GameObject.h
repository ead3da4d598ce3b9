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
// Walks. children() hands out the live list of children inside a ChildList, which marks the list
// as being walked for as long as it lives (a range-for keeps it for the whole loop). While a walk
// over an object's children runs, that list cannot change: moving an object into or out of it
// (Transform::SetParent, AdoptChild, Instantiate under it) and DestroyImmediate of anything whose
// list is being walked (the object's own, or one inside its subtree) are refused with an error, in
// every build. Remove objects during a walk with Destroy (deferred to the end of the frame), or
// collect handles during the walk and make the change after it.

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

class GameObject;

/// Answers whether a component is a T, for the searches below; defined in Component.h.
template <class T>
class ComponentMatch;

/// The children of one object, in order, for one walk (see "Walks" above). Holding it marks the
/// list as busy; let it go when the walk ends. Iterating gives `const std::unique_ptr<GameObject>&`.
class ChildList {
 public:
  using List = std::vector<std::unique_ptr<GameObject>>;
  using iterator = List::const_iterator;
  using reverse_iterator = List::const_reverse_iterator;

  explicit ChildList(const GameObject& owner);
  ChildList(const ChildList& other);
  ChildList& operator=(const ChildList&) = delete;
  ~ChildList();

  iterator begin() const { return list_->begin(); }
  iterator end() const { return list_->end(); }
  reverse_iterator rbegin() const { return list_->rbegin(); }
  reverse_iterator rend() const { return list_->rend(); }
  size_t size() const { return list_->size(); }
  bool empty() const { return list_->empty(); }
  const std::unique_ptr<GameObject>& operator[](size_t index) const { return (*list_)[index]; }

 private:
  const GameObject* owner_;
  const List* list_;
};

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
  /// The children in order, marked as being walked while the returned list lives (see "Walks").
  ChildList children() const { return ChildList(*this); }
  /// True while a walk over this object's children runs.
  bool isWalkingChildren() const { return childWalks_ > 0; }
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
  /// How templates are assembled; on a scene object the usual activation callbacks run. Refused
  /// (logged, returns nullptr, the tree is freed without callbacks) while this object's children
  /// are being walked.
  GameObject* AdoptChild(std::unique_ptr<GameObject> child);

  /// Adds a component made elsewhere (for example by reflection).
  Component* AttachComponent(std::unique_ptr<Component> component);

  // [SECTION] Searches. "InChildren" includes the object itself and walks depth first in child order;
  // "InParent" includes the object itself then walks up. Inactive objects are skipped unless asked.
  // A component matches T when it is a T or derives from it (what dynamic_cast answers). When T
  // has a reflected record of its own (ENGINE_COMPONENT), that is read from the component's record
  // and its bases, which is far cheaper; for any other T (a subclass without a record, a class that
  // is not a component) dynamic_cast answers. See ComponentMatch in Component.h.
  template <class T>
  T* GetComponent() const {
    const ComponentMatch<T> match;
    return FindOwn(match);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    const ComponentMatch<T> match;
    for (auto& c : components_)
      if (T* t = match(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    const ComponentMatch<T> match;
    return FindInChildren(match, includeInactive);
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    const ComponentMatch<T> match;
    CollectInChildren(match, out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    const ComponentMatch<T> match;
    for (const GameObject* o = this; o; o = o->parent_) {
      if (!includeInactive && !o->activeInHierarchy_ && o->scene_) continue;
      if (T* t = o->FindOwn(match)) return t;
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
  friend class ChildList;
  explicit GameObject(std::string name);

  template <class T>
  T* FindOwn(const ComponentMatch<T>& match) const {
    for (auto& c : components_)
      if (T* t = match(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* FindInChildren(const ComponentMatch<T>& match, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
    if (T* t = FindOwn(match)) return t;
    for (auto& child : children_)
      if (T* t = child->FindInChildren(match, includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void CollectInChildren(const ComponentMatch<T>& match, std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && scene_) return;
    for (auto& c : components_)
      if (T* t = match(c.get())) out.push_back(t);
    for (auto& child : children_) child->CollectInChildren(match, out, includeInactive);
  }

  /// Logs the refusal of a tree change by `caller` while the children of `busy` are walked.
  static void ReportBusyWalk(const char* caller, const GameObject& busy);
  /// The first object of this subtree (itself included) whose children are being walked, or null.
  const GameObject* FindBusyWalkInSubtree() const;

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
  mutable int childWalks_ = 0;      // ChildLists of this object alive now
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace engine
