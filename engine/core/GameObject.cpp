/*
 * Builds the object tree and keeps each object's activeInHierarchy_ in step with its own flag, its
 * ancestors and its scene. Attaching a component, adopting a child and SetActive can all lead to
 * the scene's Awaken, Enable or Disable. When activation changes, the flags of whole subtrees are
 * settled first and the callbacks run afterwards over handles, because a callback may destroy or
 * switch objects that are still waiting their turn. ChildList counts running walks in childWalks_,
 * which AdoptChild checks before it touches the list.
 */
#include "engine/core/GameObject.h"

#include <spdlog/spdlog.h>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

ChildList::ChildList(const GameObject& owner) : owner_(&owner), list_(&owner.children_) { ++owner_->childWalks_; }
// A copy counts as a walk of its own because each destructor takes one off. With an original and a
// copy the count is 2, and the list stays busy until both are gone.
ChildList::ChildList(const ChildList& other) : owner_(other.owner_), list_(other.list_) { ++owner_->childWalks_; }
ChildList::~ChildList() { --owner_->childWalks_; }

void GameObject::ReportBusyWalk(const char* caller, const GameObject& busy) {
  spdlog::error(
      "{}: the children of '{}' are being walked, and the tree cannot change during a walk; "
      "use Destroy (deferred to the end of the frame) to remove objects, or make the change after the walk",
      caller, busy.name());
}

const GameObject* GameObject::FindBusyWalkInSubtree() const {
  if (childWalks_ > 0) return this;
  for (const auto& child : children_)
    if (const GameObject* busy = child->FindBusyWalkInSubtree()) return busy;
  return nullptr;
}

// The Transform is linked by hand, without AttachComponent: a new object has no scene, so no
// callbacks are due.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
  auto transform = std::make_unique<Transform>();
  transform->gameObject_ = this;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

// Components are popped from the back, so the Transform at index 0 goes last and the others can
// still reach it.
GameObject::~GameObject() {
  // Children first, then components (a component's destructor may still look at its object).
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
  // Without an active scene the result is nullptr, so callers that may run then must check it.
  if (Scene* scene = Scene::ActiveOrNull()) return scene->CreateGameObject(std::move(name));
  spdlog::error("GameObject::Create: no active scene; use GameObject::CreateDetached for templates");
  return nullptr;
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

void GameObject::SetLayer(int layer) {
  // A refused index leaves the old layer in place.
  if (layer < 0 || layer > 31) {
    spdlog::error("GameObject::SetLayer: layer {} of '{}' is outside [0, 31]", layer, name_);
    return;
  }
  layer_ = layer;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(component));
  if (activeInHierarchy_ && scene_) {
    // Awake may destroy this component, so the handle is tested before raw is read again. It may
    // also disable the component or hide the object, and then Enable must not run.
    Handle<Component> handle(raw);
    scene_->Awaken(*raw);
    if (handle && raw->enabled_ && activeInHierarchy_) scene_->Enable(*raw);
  }
  return raw;
}

GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
  if (childWalks_ > 0) {
    ReportBusyWalk("GameObject::AdoptChild", *this);
    return nullptr;
  }
  GameObject* raw = child.get();
  raw->parent_ = this;
  raw->transform().NoteHierarchyChange();
  children_.push_back(std::move(child));
  // The whole subtree gets its scene before RefreshActivation, since an object whose scene_ is
  // null counts as inactive.
  std::vector<GameObject*> stack{raw};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = scene_;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  if (scene_) raw->RefreshActivation();
  return raw;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActivation();
}

// Records parents before their children, which gives the callbacks their top-down order. Example:
// A is active and its child B has its own flag off. Hiding A records A alone, because B was
// already inactive and the walk stops there.
void GameObject::CollectActivationChanges(bool parentActive, std::vector<Handle<GameObject>>& changed) {
  bool now = parentActive && activeSelf_ && scene_ != nullptr && !destroying_;
  if (now == activeInHierarchy_) return;  // this subtree keeps its state
  activeInHierarchy_ = now;
  changed.push_back(this);
  for (auto& child : children_) child->CollectActivationChanges(now, changed);
}

void GameObject::RefreshActivation() {
  // An object that keeps its state changes nothing below it (a child switched while its parent is
  // hidden, a hidden copy placed): no lists to build.
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  const bool now = parentActive && activeSelf_ && scene_ != nullptr && !destroying_;
  if (now == activeInHierarchy_) return;
  RefreshActivationOf({this});
}

void GameObject::RefreshActivationOf(const std::vector<GameObject*>& roots) {
  std::vector<Handle<GameObject>> becameActive, becameInactive;
  Scene* scene = nullptr;
  for (GameObject* root : roots) {
    bool parentActive = root->parent_ ? root->parent_->activeInHierarchy_ : true;
    bool wasActive = root->activeInHierarchy_;
    // All recorded objects under one root flip the same way, so the root's old state picks the
    // list. Below an inactive root nothing was active, so changes there can only switch objects
    // on.
    std::vector<Handle<GameObject>>& changed = wasActive ? becameInactive : becameActive;
    root->CollectActivationChanges(parentActive, changed);
    if (root->scene_) scene = root->scene_;
  }
  if (!scene) return;

  // Copies handles to the components before any callback runs, because a callback may add
  // components and so reallocate the vector being read.
  auto componentsOf = [](const std::vector<Handle<GameObject>>& objects) {
    std::vector<Handle<Component>> components;
    for (auto& o : objects)
      if (GameObject* obj = o.Get())
        for (auto& c : obj->components_) components.push_back(c.get());
    return components;
  };

  for (auto& h : componentsOf(becameInactive)) {
    Component* c = h.Get();
    if (!c) continue;
    scene->timers_.CancelLambdas(*c);  // delayed lambdas die with the activation, like coroutines
    scene->Disable(*c);
  }
  // Creation hooks of everything that became active first, in hierarchy order, then enable.
  std::vector<Handle<Component>> activated = componentsOf(becameActive);
  for (auto& h : activated)
    if (Component* c = h.Get(); c && c->gameObject_->activeInHierarchy_) scene->Awaken(*c);
  // Each condition is tested again, since an Awake in the pass above may have destroyed, disabled
  // or hidden any component in the list.
  for (auto& h : activated)
    if (Component* c = h.Get(); c && c->enabled_ && c->gameObject_->activeInHierarchy_) scene->Enable(*c);
}

Component* GameObject::GetComponentOfType(const TypeInfo& type) const {
  for (auto& c : components_)
    if (c->GetType().IsA(type)) return c.get();
  return nullptr;
}

// The first child's whole subtree is searched before the second child is looked at, so a
// grandchild under the first child wins over a second child of the same name.
GameObject* GameObject::FindDescendant(std::string_view name) const {
  for (auto& child : children_) {
    if (child->name_ == name) return child.get();
    if (GameObject* found = child->FindDescendant(name)) return found;
  }
  return nullptr;
}

GameObject& GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

}  // namespace engine
