/*
 * Carries points between world, viewport and screen through one combined matrix, and back out as
 * rays. World points go through ViewProjection to viewport fractions, then through PixelRect to
 * pixels; a screen ray takes the reverse path. ViewProjection caches its result in mutable
 * members, so const calls may write to the object, and two threads must not project through the
 * same view at once.
 */
#include "engine/render/CameraView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

void CameraView::LookAt(const glm::vec3& target, const glm::vec3& up) {
  const glm::vec3 forward = target - position;
  // A target at the camera's own position gives no direction, so the old rotation stays.
  if (glm::length(forward) < 1e-6f) return;
  const glm::vec3 f = glm::normalize(forward);
  // Pick another up when looking straight along it, so the rotation stays defined.
  glm::vec3 u = std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f ? glm::vec3(0.0f, 0.0f, 1.0f) : up;
  // Columns are the images of local X, Y, Z: local +Z is forward, local -X is screen right.
  const glm::vec3 left = glm::normalize(glm::cross(u, f));
  // The given up need not be perpendicular to the view direction; this replaces it with one that
  // is, so the matrix is a pure rotation.
  u = glm::cross(f, left);
  rotation = glm::quat_cast(glm::mat3(left, u, f));
}

glm::vec4 CameraView::PixelRect() const {
  const glm::vec2 size(screenSize);
  // A rect of (0, 0.5, 1, 0.5) on 540 x 1170 pixels gives (0, 585, 540, 585).
  return {viewportRect.x * size.x, viewportRect.y * size.y, viewportRect.z * size.x, viewportRect.w * size.y};
}

float CameraView::Aspect() const {
  const glm::vec4 rect = PixelRect();
  // A viewport without height, such as a screen size of 0, gives 1 rather than a division by zero.
  return rect.w > 0.0f ? rect.z / rect.w : 1.0f;
}

glm::mat4 CameraView::ViewMatrix() const { return glm::lookAt(position, position + Forward(), Up()); }

glm::mat4 CameraView::ProjectionMatrix() const {
  const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
  // The near plane stays above 0 and the far plane beyond it, since the projection divides by
  // their difference.
  const float nearZ = std::max(nearClip, 1e-4f);
  return glm::perspective(fov, Aspect(), nearZ, std::max(farClip, nearZ * 1.001f));
}

glm::mat4 CameraView::ViewProjection() const {
  static_assert(sizeof(Lens) == 16 * sizeof(float), "Lens is compared byte for byte: no padding");
  const Lens lens = CurrentLens();
  // The flag covers the first call, when the stored lens holds nothing that was built. A new field
  // that affects the matrices must also go into Lens, or changing it would return the old matrix.
  if (!hasViewProjection_ || std::memcmp(&lens, &viewProjectionLens_, sizeof(Lens)) != 0) {
    viewProjection_ = ProjectionMatrix() * ViewMatrix();
    viewProjectionLens_ = lens;
    hasViewProjection_ = true;
  }
  return viewProjection_;
}

glm::vec3 CameraView::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 clip = ViewProjection() * glm::vec4(world, 1.0f);
  const float depth = glm::dot(world - position, Forward());
  // clip.w is the depth itself; exactly on the camera plane there is no projection.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depth};
}

glm::vec3 CameraView::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 CameraView::ViewportToScreenPoint(const glm::vec3& viewport) const {
  const glm::vec4 rect = PixelRect();
  return {rect.x + viewport.x * rect.z, rect.y + viewport.y * rect.w, viewport.z};
}

glm::vec3 CameraView::ScreenToViewportPoint(const glm::vec3& screen) const {
  const glm::vec4 rect = PixelRect();
  // A rectangle with no width or height maps to 0 on that axis.
  return {rect.z > 0.0f ? (screen.x - rect.x) / rect.z : 0.0f, rect.w > 0.0f ? (screen.y - rect.y) / rect.w : 0.0f,
          screen.z};
}

Ray CameraView::ViewportPointToRay(const glm::vec2& viewport) const {
  const glm::mat4 inverse = glm::inverse(ViewProjection());
  const glm::vec2 ndc = viewport * 2.0f - 1.0f;
  // Clip depth -1 is the near plane and 1 the far plane. The centre (0.5, 0.5) becomes (0, 0), and
  // both points need the divide by w before they are world positions.
  glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  Ray ray;
  ray.origin = glm::vec3(nearPoint);
  ray.direction = glm::normalize(glm::vec3(farPoint - nearPoint));
  return ray;
}

Ray CameraView::ScreenPointToRay(const glm::vec2& screen) const {
  return ViewportPointToRay(glm::vec2(ScreenToViewportPoint(glm::vec3(screen, 0.0f))));
}

}  // namespace engine
