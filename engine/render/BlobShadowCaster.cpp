/*
 * Turns an object's position into at most one shadow entry in the frame. Enabling the component
 * registers it with the scene's RenderSystem and disabling it takes it out again. AddToFrame asks
 * ComputeShadow for a disc, which first needs a surface from FindGround and then scales size and
 * darkness by the height above it. Any step may answer false, and then nothing is appended.
 */
#include "engine/render/BlobShadowCaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>

namespace engine {

ENGINE_REFLECT_NAMED(BlobShadowCaster, "BlobShadow") {
  t.Field("radius", &BlobShadowCaster::radius);
  t.Field("opacity", &BlobShadowCaster::opacity);
  t.Field("fadeHeight", &BlobShadowCaster::fadeHeight);
  t.Field("maxDistance", &BlobShadowCaster::maxDistance);
}

bool BlobShadowCaster::FindGround(const glm::vec3& position, glm::vec3& point, glm::vec3& normal) const {
  if (Scene* scene = gameObject().scene()) {
    if (const PhysicsSystem* physics = scene->GetSystem<PhysicsSystem>()) {
      const glm::vec3 start = position + glm::vec3(0.0f, kRayLift, 0.0f);
      const glm::vec3 down(0.0f, -1.0f, 0.0f);
      // The ray starts kRayLift higher, so it is longer by the same amount and maxDistance still
      // counts from the object: 50 m needs a ray of 50.25 m.
      const float distance = maxDistance + kRayLift;
      // Trigger volumes (the sea's, a pick-up's) are not ground: the first solid hit is.
      const std::optional<RaycastHit> hit = physics->Raycast(start, down, distance, {.hitTriggers = false});
      // A miss is final when physics exists; the y = 0 plane below is not tried as a substitute.
      if (!hit) return false;
      point = hit->point;
      normal = hit->normal;
      return true;
    }
  }
  if (position.y < 0.0f || position.y > maxDistance) return false;
  point = glm::vec3(position.x, 0.0f, position.z);
  normal = glm::vec3(0.0f, 1.0f, 0.0f);
  return true;
}

bool BlobShadowCaster::ComputeShadow(BlobShadow& out) const {
  const glm::vec3 position = transform().position();
  glm::vec3 ground, normal;
  if (!FindGround(position, ground, normal)) return false;
  // The ray starts above the object, so the hit can lie slightly higher than its position.
  // Clamping to 0 keeps `left` at 1 or less.
  const float height = std::max(position.y - ground.y, 0.0f);
  const float left = 1.0f - height / std::max(fadeHeight, 1e-3f);  // 1 on the ground, 0 at fadeHeight
  if (left <= 0.0f) return false;
  out.position = ground;
  out.normal = normal;
  // With the default fields at 3 m, left is 0.5, the radius 0.5 * 0.8 = 0.4 and the opacity 0.45 *
  // 0.5 = 0.225.
  out.radius = std::max(radius, 0.0f) * (0.6f + 0.4f * left);
  out.opacity = std::clamp(opacity, 0.0f, 1.0f) * left;
  return out.radius > 0.0f && out.opacity > 0.0f;
}

void BlobShadowCaster::AddToFrame(RenderFrame& frame) const {
  BlobShadow shadow;
  if (ComputeShadow(shadow)) frame.shadows.push_back(shadow);
}

void BlobShadowCaster::OnEnable() {
  if (Scene* scene = gameObject().scene()) RenderSystem::Of(*scene).Add(*this);
}

void BlobShadowCaster::OnDisable() {
  if (Scene* scene = gameObject().scene())
    if (RenderSystem* system = scene->GetSystem<RenderSystem>()) system->Remove(*this);
}

}  // namespace engine
