/*
 * Keeps an object's pose as local position, rotation and scale, derives its world pose from the
 * chain of parents, and moves objects between owners in the hierarchy. World setters convert their
 * argument into the parent's space and store it through the local setters, which mark this
 * transform and those below it stale. The next world read goes through world(), which climbs until
 * it meets a fresh ancestor and recomputes on the way back down. SetParent first runs its checks,
 * then hands over ownership, rewrites the scene pointers, restores the pose and refreshes
 * activation, in that order.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <spdlog/spdlog.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathConventions.h"
#include "engine/core/Scene.h"

namespace engine {

ENGINE_REFLECT(Transform) {}

// The quaternion is what is stored, so angles that were set may read back as a different triple
// describing the same rotation.
glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(QuatFromEuler(d)); }

Transform* Transform::parent() const {
  GameObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

// The same values as translate(p) * mat4_cast(q) * scale(s): the products of those sparse
// matrices only multiply entries by one and add zeros, so each column is the rotation's column
// times its scale, and the last column the position.
glm::mat4 Transform::localMatrix() const {
  const glm::mat3 rotation = glm::mat3_cast(localRotation_);
  glm::mat4 local(1.0f);
  local[0] = glm::vec4(rotation[0] * localScale_.x, 0.0f);
  local[1] = glm::vec4(rotation[1] * localScale_.y, 0.0f);
  local[2] = glm::vec4(rotation[2] * localScale_.z, 0.0f);
  local[3] = glm::vec4(localPosition_, 1.0f);
  return local;
}

const Transform::WorldValues& Transform::world() const {
  if (!worldStale_) return world_;
  const Transform* p = parent();
  const glm::mat4 local = localMatrix();
  if (p) {
    // Recursing here makes the parent fresh first. That keeps the rule MarkWorldStale relies on: a
    // fresh transform has no stale ancestor.
    const WorldValues& parentWorld = p->world();
    world_.matrix = parentWorld.matrix * local;
    // Normalizing at each level keeps rounding errors from growing down a long chain.
    world_.rotation = glm::normalize(parentWorld.rotation * localRotation_);
    // Multiplied per component, without regard to rotation. Under a parent scaled (2,1,1), a child
    // turned 90 degrees about Z with scale 1 reports (2,1,1), although the matrix stretches the
    // child's Y axis, not its X.
    world_.scale = parentWorld.scale * localScale_;
  } else {
    world_.matrix = local;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  }
  worldParent_ = p;
  // The counter is shared by all transforms and raised before use, so the first stamp is 1 and 0
  // stays free to mean "none yet".
  worldStamp_ = ++lastWorldStamp_;
  worldStale_ = false;
  return world_;
}

void Transform::MarkWorldStale() {
  // Moving a parent many times between two reads walks its subtree once; later calls end here.
  if (worldStale_) return;
  worldStale_ = true;
  for (auto& child : gameObject().children_) child->transform().MarkWorldStale();
}

glm::mat4 Transform::localToWorldMatrix() const { return world().matrix; }

glm::mat4 Transform::worldToLocalMatrix() const {
  // worldStamp() brings world_ up to date as a side effect, which is why world_.matrix can be read
  // directly below.
  const uint64_t stamp = worldStamp();
  if (worldInverseStamp_ != stamp) {
    worldInverse_ = glm::inverse(world_.matrix);
    worldInverseStamp_ = stamp;
  }
  return worldInverse_;
}

glm::vec3 Transform::position() const {
  // Goes through the parent's matrix alone, so this transform's own world values are not
  // recomputed just to learn its position.
  Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
  Transform* p = parent();
  // Needs an invertible parent matrix, so no axis may be scaled to zero further up the chain.
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const { return world().rotation; }

void Transform::SetRotation(const glm::quat& world) {
  Transform* p = parent();
  // World rotation is parent * local, hence local is inverse(parent) * world; the order matters
  // because quaternion products do not commute.
  SetLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(QuatFromEuler(d)); }

glm::vec3 Transform::lossyScale() const { return world().scale; }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  // Position and rotation are each solved against the parent, so neither step disturbs the other.
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
  // Multiplying on the right turns about the object's own axes; on the left it would turn about
  // the parent's.
  SetLocalRotation(localRotation_ * QuatFromEuler(eulerDegrees));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& upHint) {
  glm::vec3 dir = target - position();
  // A target at the object's own position gives no direction to face, so the rotation is kept.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, upHint));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& self = gameObject();
  GameObject* target = newParent ? &newParent->gameObject() : nullptr;
  // Same parent: the pose is untouched and the object only moves to the end of its siblings. A
  // root told to become a root keeps its place.
  if (target == self.parent()) {
    if (target) SetAsLastSibling();
    return;
  }
  // IsChildOf is also true for the transform itself, so parenting an object to itself is refused
  // here too; either case would form a cycle of owners.
  if (newParent && newParent->IsChildOf(*this)) {
    spdlog::error("Transform::SetParent: '{}' cannot become a child of its own descendant '{}'", self.name(),
                  target->name());
    return;
  }
  // Erasing from or appending to a child list would invalidate the iterators of a walk in
  // progress.
  if (self.parent() && self.parent()->childWalks_ > 0) {
    GameObject::ReportBusyWalk("Transform::SetParent", *self.parent());
    return;
  }
  if (target && target->childWalks_ > 0) {
    GameObject::ReportBusyWalk("Transform::SetParent", *target);
    return;
  }
  Scene* scene = self.scene() ? self.scene() : (target ? target->scene() : nullptr);
  if (!target && !scene) {
    spdlog::error("Transform::SetParent: '{}' belongs to a template; it cannot become a scene root", self.name());
    return;
  }
  // Read before the parent changes; afterwards these calls would answer for the new place in the
  // hierarchy.
  glm::vec3 worldPos = position();
  glm::quat worldRot = rotation();
  glm::vec3 worldScale = lossyScale();

  // Take ownership out of the current owner (parent, scene roots or a detached root).
  std::unique_ptr<GameObject> owned;
  if (self.parent()) {
    auto& siblings = self.parent()->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &self; });
    // The move leaves an empty pointer in the list, which the erase removes at once while keeping
    // the order of the other siblings.
    owned = std::move(*it);
    siblings.erase(it);
  } else if (self.scene()) {
    auto& roots = self.scene()->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == &self; });
    owned = std::move(*it);
    roots.erase(it);
  } else {
    // Nothing has been changed at this point, so the refusal leaves the object as it was.
    spdlog::error(
        "Transform::SetParent: '{}' is a detached root owned by its creator; "
        "add it with Scene::AddRoot or Instantiate it instead",
        self.name());
    return;
  }

  // Must come before NoteHierarchyChange, which compares the parent the world values were computed
  // under with the current one.
  self.parent_ = target;
  NoteHierarchyChange();
  if (target) {
    target->children_.push_back(std::move(owned));
  } else {
    scene->roots_.push_back(std::move(owned));
  }
  // Scene membership follows the new owner.
  Scene* newScene = target ? target->scene() : scene;
  // The whole subtree gets the new owner's scene, including null when the target belongs to none.
  // An explicit stack keeps deep hierarchies off the call stack.
  std::vector<GameObject*> stack{&self};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = newScene;
    for (auto& c : o->children_) stack.push_back(c.get());
  }

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1);
    // Solves parent * local = world per axis: world scale 2 under a parent scale of -4 gives 2 / 4
    // * -1 = -0.5. The lower bound prevents a division by zero; for a parent scale of 0 the sign
    // is 0, and so is the result.
    SetLocalScale(worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale));
  }
  // Without worldPositionStays no setter has run, so this is what raises changeCount for the move.
  Changed();
  self.RefreshActivation();
}

int Transform::childCount() const { return static_cast<int>(gameObject().children_.size()); }

Transform* Transform::GetChild(int index) const {
  const auto& children = gameObject().children_;
  if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
  return &children[index]->transform();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  // "Body/Hand" first looks for "Body" among the direct children, then for "Hand" among that
  // child's. An empty path returns this transform, and of several children with one name the first
  // in order wins.
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    Transform* next = nullptr;
    for (auto& child : current->gameObject().children_)
      if (child->name() == part) {
        next = &child->transform();
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
  GameObject& self = gameObject();
  const auto* siblings = self.parent() ? &self.parent()->children_ : nullptr;
  std::vector<GameObject*> roots;
  if (!siblings) {
    // A detached root has no sibling list to search and reports 0.
    if (!self.scene()) return 0;
    roots = self.scene()->GetRootGameObjects();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i] == &self) return static_cast<int>(i);
    return 0;
  }
  for (size_t i = 0; i < siblings->size(); ++i)
    if ((*siblings)[i].get() == &self) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  GameObject& self = gameObject();
  auto* siblings = self.parent() ? &self.parent()->children_ : (self.scene() ? &self.scene()->roots_ : nullptr);
  if (!siblings) return;
  auto it = std::find_if(siblings->begin(), siblings->end(), [&](auto& p) { return p.get() == &self; });
  std::unique_ptr<GameObject> owned = std::move(*it);
  siblings->erase(it);
  // The index counts positions after the removal: moving A of A, B, C to 1 leaves B, C and gives
  // B, A, C. Negative values become the first place, large ones the last.
  index = std::clamp(index, 0, static_cast<int>(siblings->size()));
  siblings->insert(siblings->begin() + index, std::move(owned));
}

// Any index beyond the end is clamped to it, so this huge one means "last".
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform& Transform::root() const { return gameObject().root().transform(); }

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &ancestor) return true;
  return false;
}

}  // namespace engine
