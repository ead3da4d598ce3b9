#pragma once
// SphereCollider: a ball centred on `center`. See Collider.h for the rules every collider follows.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
  ENGINE_COMPONENT(SphereCollider, Collider)

 public:
  /// Radius before scale (the largest axis of the object's world scale applies).
  /// [Units: metres, local] [Limit: > 0]
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  ColliderShape DescribeShape() const override { return ColliderShape::Sphere(radius_); }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
