/*
 * Exposes the radius as a reflected field and announces each change made through SetRadius.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

ENGINE_REFLECT(SphereCollider) { t.Field("radius", &SphereCollider::radius_); }

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

}  // namespace engine
