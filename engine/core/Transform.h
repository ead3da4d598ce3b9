#pragma once
// Transform: position, rotation and scale of a GameObject, local to its parent, and the hierarchy.
//
// Every GameObject has exactly one Transform (its first component). The hierarchy itself lives on
// GameObject (which owns its children); Transform offers the familiar parent/child operations.
// Child order is significant: game code walks children in order.
// World values are computed from the parent chain on demand and kept: each transform remembers its
// world matrix, rotation and lossy scale, and whether they are stale. A change of a transform's
// local values, or of its parent, marks it and everything below it stale (the marking stops at a
// transform that is stale already, since everything below a stale transform is stale too). A read
// of a transform that is not stale returns the kept values at once, without looking at the chain;
// a stale one redoes its products from its parent's values (read the same way). The products are
// the same either way, so kept and fresh values are equal to the bit.

#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class Transform final : public Component {
  ENGINE_COMPONENT(Transform, Component)
  friend class Cloner;

 public:
  Transform() = default;

  // [SECTION] Local values (relative to the parent).
  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Changed();
  }
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    Changed();
  }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Changed();
  }
  /// Euler angles in degrees (Z, then X, then Y).
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // [SECTION] World values.
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& worldPosition);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& worldRotation);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  /// World scale ignoring any skew (product of local scales up the chain).
  glm::vec3 lossyScale() const;
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 forward() const;  // +Z of this transform in world space
  glm::vec3 right() const;    // +X
  glm::vec3 up() const;       // +Y

  /// The local matrix, translation * rotation * scale, built directly (no matrix products).
  glm::mat4 localMatrix() const;
  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;  // rotation only
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

  void Translate(const glm::vec3& worldOffset) { SetPosition(position() + worldOffset); }
  /// Rotates by Euler degrees about the local axes.
  void Rotate(const glm::vec3& eulerDegrees);
  /// Turns so that forward points at `target` (world), keeping `up` as close as possible.
  void LookAt(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

  // [SECTION] Hierarchy.
  Transform* parent() const;
  /// Moves this object under `parent` (nullptr: to the scene root), appended as the last child.
  /// With `worldPositionStays` the world pose is kept; otherwise the local values are. Refused
  /// (logged) while the children of the old or the new parent are being walked (GameObject.h, "Walks").
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  /// A descendant by path of names: "Body/Hand" (direct children only at each level).
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform& root() const;
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too

  /// Bumped on every change of this transform's local values; used by systems (physics) to notice
  /// that code moved an object.
  uint64_t changeCount() const { return changeCount_; }

  /// The kept world values (see the header comment), recomputed where the chain changed.
  struct WorldValues {
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1, 1, 1};  ///< lossy scale
  };
  const WorldValues& world() const;
  /// Names the kept world values: a new number each time world() has to redo them, that is
  /// exactly when this transform's local values, an ancestor's, or the parent chain changed since
  /// the last read. Systems that mirror transforms (physics) compare it to notice motion without
  /// walking the chain themselves.
  uint64_t worldStamp() const {
    world();
    return worldStamp_;
  }

  /// Every place that changes an object's parent calls this on the moved object after the change,
  /// so that its kept world values and those below it are redone when they now hang under another
  /// parent (GameObject, Scene and the copier do; nothing else changes parents).
  void NoteHierarchyChange() {
    if (!worldStale_ && worldParent_ != parent()) MarkWorldStale();
  }

 private:
  void Changed() {
    ++changeCount_;
    if (!worldStale_) MarkWorldStale();
  }
  /// Marks this transform and every transform below it that is not stale yet.
  void MarkWorldStale();

  glm::vec3 localPosition_{0, 0, 0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1, 1, 1};
  uint64_t changeCount_ = 0;
  mutable WorldValues world_;
  // The kept values need redoing (also before the first read). Everything below a stale
  // transform is stale too.
  mutable bool worldStale_ = true;
  // Unique to each computation of the kept values (0: none yet); see worldStamp().
  mutable uint64_t worldStamp_ = 0;
  // The parent the kept values were computed under (nullptr: a root, or none computed yet).
  mutable const Transform* worldParent_ = nullptr;
  // The inverse of world_.matrix, made on first use and kept while worldStamp_ stays
  // worldInverseStamp_ (0: none yet): a child placed in world terms under a parent that stays put
  // (bodies written back, agents moved) inverts the parent's matrix once, not once a move.
  mutable glm::mat4 worldInverse_{1.0f};
  mutable uint64_t worldInverseStamp_ = 0;
  static inline uint64_t lastWorldStamp_ = 0;
};

}  // namespace engine
