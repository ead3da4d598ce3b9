#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ENGINE_REFLECT(Collider) {
  t.Trait(kNavigationGeometryTrait);  // its collector comes from RegisterPhysicsNavigation
  t.Field("isTrigger", &Collider::isTrigger_);
  t.Field("center", &Collider::center_);
}

void Collider::OnEnable() {
  if (Scene* scene = gameObject().scene()) PhysicsSystem::Of(*scene).EnableCollider(*this);
}

void Collider::OnDisable() {
  if (system_ != nullptr) system_->DisableCollider(*this);
}

void Collider::OnDestroy() {
  if (system_ != nullptr) system_->DestroyCollider(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
  if (isTrigger_ == isTrigger) return;
  isTrigger_ = isTrigger;
  if (system_ != nullptr && id_) system_->world().SetColliderTrigger(id_, isTrigger);
}

void Collider::SetCenter(const glm::vec3& center) {
  center_ = center;
  if (system_ != nullptr) system_->RefreshCollider(*this, false);
}

void Collider::ShapeChanged() {
  if (system_ != nullptr) system_->RefreshCollider(*this, true);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (inWorld_ && id_) return body_.Get();
  // Not in the simulation: the body it would belong to.
  if (!CanBelongToBody()) return nullptr;
  for (const GameObject* o = &gameObject(); o != nullptr; o = o->parent()) {
    if (Rigidbody* body = o->GetComponent<Rigidbody>(); body != nullptr && body->bodyId()) {
      return body;
    }
  }
  return nullptr;
}

Bounds Collider::bounds() const {
  if (system_ == nullptr || !id_) {
    const glm::vec3 at = transform().position();
    return Bounds{at, at};
  }
  // Only the world's copy of this collider is brought up to date (a static collider that code
  // moved since the last step, or a disabled one that is not synced every step).
  system_->SyncCollider(const_cast<Collider&>(*this));
  const ColliderBounds box = system_->world().GetColliderBounds(id_);
  return Bounds{box.min, box.max};
}

glm::vec3 Collider::ClosestPointOnBounds(const glm::vec3& point) const { return bounds().ClosestPoint(point); }

}  // namespace engine
