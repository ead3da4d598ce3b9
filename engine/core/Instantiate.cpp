/*
 * Copies object trees in two passes and passes destroy requests on to a scene. The first pass
 * builds objects and components and records which copy belongs to which original; the second fills
 * in fields, so a reference can be remapped even when its target comes later in the tree.
 * Placement then links the finished copy into a scene, poses it and activates it last. Each public
 * call makes its own Cloner, because the recorded pairs describe one copied tree.
 */
#include "engine/core/Instantiate.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

/// Builds the copy of a tree and remembers which copy belongs to which original.
/// The originals are kept as a sorted list rather than a hash map: most copies are small (a
/// footprint, a puff of dust), and a list costs one allocation where a map costs one per entry.
class Cloner final : public CloneMap {
 public:
  // A binary search, so it works only once Copy has sorted the map. Anything not in the map, null
  // included, comes back unchanged.
  Object* Remap(Object* original) const override {
    auto it = std::lower_bound(map_.begin(), map_.end(), original, [](const auto& entry, const Object* key) {
      // std::less orders unrelated pointers consistently, which a plain < does not promise. The
      // sort in Copy must use the same order.
      return std::less<const Object*>()(entry.first, key);
    });
    return it == map_.end() || it->first != original ? original : it->second;
  }

  std::unique_ptr<GameObject> Copy(const GameObject& original) {
    // Room for a small tree (a footprint is three objects, two components), grown past that.
    map_.reserve(kSmallTreeEntries);
    // An object adds two map entries (itself and its transform) and a component adds one entry
    // plus one pair. The footprint therefore needs 3 * 2 + 2 = 8 map entries and 2 pairs.
    pairs_.reserve(kSmallTreeEntries / 2);
    std::unique_ptr<GameObject> root = CopyTree(original);
    // Must come after the tree is complete and before the fields are copied, because cloning a
    // field may call Remap.
    std::sort(map_.begin(), map_.end(),
              [](const auto& x, const auto& y) { return std::less<const Object*>()(x.first, y.first); });
    CopyFields();
    return root;
  }

  /// Puts a copy into the scene: under `parent` (or at the root), with its pose, then runs the
  /// activation callbacks.
  static GameObject* Place(std::unique_ptr<GameObject> copy, Transform* parent, const glm::vec3& position,
                           const glm::quat& rotation, bool poseIsWorld) {
    GameObject* raw = copy.get();
    // A parent decides the scene even when it has none itself: there is no fallback to the active
    // scene in that case.
    Scene* scene = parent ? parent->gameObject().scene() : Scene::ActiveOrNull();
    if (!scene) {
      spdlog::error("Instantiate: '{}' has nowhere to go (no active scene, or the parent is a template)", raw->name());
      return nullptr;
    }
    // Checked before anything is linked, so that returning here leaves the parent's children as
    // they were.
    if (parent && parent->gameObject().childWalks_ > 0) {
      GameObject::ReportBusyWalk("Instantiate", parent->gameObject());
      return nullptr;  // the copy was never in the scene: it goes without callbacks
    }
    if (parent) {
      raw->parent_ = &parent->gameObject();
      raw->transform().NoteHierarchyChange();
      parent->gameObject().children_.push_back(std::move(copy));
    } else {
      scene->roots_.push_back(std::move(copy));
    }
    // Gives the whole subtree its scene before activation, so callbacks on deep children find it
    // set too.
    std::vector<GameObject*> stack{raw};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      o->scene_ = scene;
      for (auto& c : o->children_) stack.push_back(c.get());
    }
    // The pose is set after linking because world values depend on the parent. With an unrotated,
    // unscaled parent at x = 10, world x = 12 is stored as local 2, while local x = 12 ends up at
    // world 22. Scale stays the local scale set by CopyTree.
    if (poseIsWorld) {
      raw->transform().SetPosition(position);
      raw->transform().SetRotation(rotation);
    } else {
      raw->transform().SetLocalPosition(position);
      raw->transform().SetLocalRotation(rotation);
    }
    // Last on purpose: callbacks started here can rely on parent, scene and pose.
    raw->RefreshActivation();
    return raw;
  }

 private:
  // Works depth first, an object's components before its children, so pairs_ ends up in hierarchy
  // order. The returned root has no parent yet: the recursive caller or Place sets it.
  std::unique_ptr<GameObject> CopyTree(const GameObject& src) {
    std::unique_ptr<GameObject> copy = GameObject::CreateDetached(src.name());
    copy->tag_ = src.tag_;
    copy->layer_ = src.layer_;
    copy->activeSelf_ = src.activeSelf_;
    Transform& t = copy->transform();
    t.localPosition_ = src.transform().localPosition();
    t.localRotation_ = src.transform().localRotation();
    t.localScale_ = src.transform().localScale();
    map_.emplace_back(&src, copy.get());
    map_.emplace_back(src.transform_, copy->transform_);

    // Starts at 1 because the transform is handled above: the new object already has its own.
    for (size_t i = 1; i < src.components_.size(); ++i) {
      const Component& original = *src.components_[i];
      const TypeInfo& type = original.GetType();
      // One component that cannot be created does not stop the rest of the tree from being copied.
      if (!type.create) {
        spdlog::error("Instantiate: component {} of '{}' cannot be copied (its class is abstract or unreflected)",
                      type.name, src.name());
        continue;
      }
      std::unique_ptr<Component> c = type.create();
      c->gameObject_ = copy.get();
      c->enabled_ = original.enabled_;
      map_.emplace_back(&original, c.get());
      // The raw pointer stays valid after the move below, which transfers ownership without moving
      // the component.
      pairs_.push_back({&original, c.get()});
      copy->components_.push_back(std::move(c));
    }
    for (auto& child : src.children_) {
      std::unique_ptr<GameObject> childCopy = CopyTree(*child);
      childCopy->parent_ = copy.get();
      childCopy->transform().NoteHierarchyChange();
      copy->children_.push_back(std::move(childCopy));
    }
    return copy;
  }

  // Two separate loops, so that each OnAfterClone sees the fields of all copied components already
  // filled in, whichever component comes first.
  void CopyFields() {
    for (auto& [original, copy] : pairs_) CopyFieldsOf(&original->GetType(), *original, *copy);
    for (auto& [original, copy] : pairs_) copy->OnAfterClone(*original, *this);
  }

  /// The fields `type` and its bases declare, the base's first.
  void CopyFieldsOf(const TypeInfo* type, const Component& original, Component& copy) {
    if (type == nullptr) return;
    CopyFieldsOf(type->base, original, copy);
    if (type->fields.empty() || !type->upcast) return;
    // Field cloners get the address of the part that declares the field, which can differ from the
    // Component address, so both sides are converted the same way.
    void* src = type->upcast(const_cast<Component*>(&original));
    void* dst = type->upcast(&copy);
    for (const FieldInfo& f : type->fields) f.clone(dst, src, *this);
  }

  static constexpr std::size_t kSmallTreeEntries = 16;
  std::vector<std::pair<const Object*, Object*>> map_;  // original -> copy, sorted once the tree is copied
  std::vector<std::pair<const Component*, Component*>> pairs_;

  friend Component* detail::InstantiateComponent(const Component&, Transform*, bool, const glm::vec3*,
                                                 const glm::quat*);
};

// An explicit pose wins and is taken as world space. Local values are used only with a parent and
// worldSpace false; without a parent the original's world pose applies either way. The caller
// passes the cloner in so it can still query the map afterwards.
static GameObject* InstantiateWith(Cloner& cloner, const GameObject& original, Transform* parent, bool worldSpace,
                                   const glm::vec3* position, const glm::quat* rotation) {
  std::unique_ptr<GameObject> copy = cloner.Copy(original);
  if (position && rotation) return Cloner::Place(std::move(copy), parent, *position, *rotation, true);
  if (parent && !worldSpace)
    return Cloner::Place(std::move(copy), parent, original.transform().localPosition(),
                         original.transform().localRotation(), false);
  return Cloner::Place(std::move(copy), parent, original.transform().position(), original.transform().rotation(), true);
}

GameObject* Instantiate(const GameObject& original) {
  Cloner cloner;
  return InstantiateWith(cloner, original, nullptr, true, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool instantiateInWorldSpace) {
  Cloner cloner;
  return InstantiateWith(cloner, original, parent, instantiateInWorldSpace, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  Cloner cloner;
  return InstantiateWith(cloner, original, parent, true, &position, &rotation);
}

Component* detail::InstantiateComponent(const Component& original, Transform* parent, bool worldSpace,
                                        const glm::vec3* position, const glm::quat* rotation) {
  Cloner cloner;
  GameObject* copy = InstantiateWith(cloner, original.gameObject(), parent, worldSpace, position, rotation);
  // Must precede Remap: after a refused placement the copy is already destroyed and the map points
  // at dead objects.
  if (!copy) return nullptr;
  return static_cast<Component*>(cloner.Remap(const_cast<Component*>(&original)));
}

// Stops before Place, so the caller owns a tree without scene or activation. OnAfterClone still
// runs, as part of Copy.
std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
  Cloner cloner;
  return cloner.Copy(original);
}

// Objects without a scene fall back to the active one. With neither, the result is null and the
// destroy functions below do nothing.
static Scene* SceneFor(Object* o, GameObject* go) {
  Scene* scene = go ? go->scene() : nullptr;
  return scene ? scene : Scene::ActiveOrNull();
}

void Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (Scene* s = SceneFor(object, object)) s->Destroy(object, delay);
}
void Destroy(Component* component, float delay) {
  if (!component) return;
  if (Scene* s = SceneFor(component, &component->gameObject())) s->Destroy(component, delay);
}
void DestroyImmediate(GameObject* object) {
  if (!object) return;
  if (Scene* s = SceneFor(object, object)) s->DestroyImmediate(object);
}
void DestroyImmediate(Component* component) {
  if (!component) return;
  if (Scene* s = SceneFor(component, &component->gameObject())) s->DestroyImmediate(component);
}

}  // namespace engine
