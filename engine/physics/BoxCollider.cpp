/*
 * Stores the box's size and has Collider refresh the shape after a change.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

ENGINE_REFLECT(BoxCollider) { t.Field("size", &BoxCollider::size_); }

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = size;
  ShapeChanged();
}

}  // namespace engine
