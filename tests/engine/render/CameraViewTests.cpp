// [Render][Camera] Projections between the world, the viewport and the screen.

#include "engine/render/CameraView.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <vector>

namespace engine {
namespace {

CameraView PortraitCamera() {
  CameraView cam;
  cam.screenSize = {540, 1170};
  cam.position = {0.0f, 10.0f, -8.0f};
  cam.LookAt({0.0f, 0.0f, 1.0f});
  return cam;
}

float DistanceToRay(const Ray& ray, const glm::vec3& p) {
  const glm::vec3 d = p - ray.origin;
  return glm::length(d - ray.direction * glm::dot(d, ray.direction));
}

TEST(CameraViewTest, LookAtPointsForwardWithRightAndUpAroundIt) {
  CameraView cam;
  cam.position = {1.0f, 2.0f, 3.0f};
  cam.LookAt({1.0f, 2.0f, 10.0f});
  // Looking along +Z from a right-handed, Y-up world: up is +Y and screen right is -X.
  EXPECT_NEAR(glm::distance(cam.Forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(cam.Up(), glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(cam.Right(), glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);
  // Straight down still gives a usable frame.
  cam.LookAt({1.0f, -5.0f, 3.0f});
  EXPECT_NEAR(glm::distance(cam.Forward(), glm::vec3(0, -1, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(cam.Up(), cam.Forward()), 0.0f, 1e-5f);
}

TEST(CameraViewTest, KnownPointsLandWhereExpected) {
  CameraView cam;
  cam.screenSize = {400, 800};
  cam.position = {0.0f, 0.0f, 0.0f};
  cam.fieldOfView = 90.0f;  // the top edge of the view is 45 degrees up: y = depth there
  const struct {
    glm::vec3 world;
    glm::vec3 viewport;
  } cases[] = {
      {{0.0f, 0.0f, 5.0f}, {0.5f, 0.5f, 5.0f}},
      {{0.0f, 5.0f, 5.0f}, {0.5f, 1.0f, 5.0f}},
      {{0.0f, -2.5f, 5.0f}, {0.5f, 0.25f, 5.0f}},
      {{-2.5f, 0.0f, 5.0f}, {1.0f, 0.5f, 5.0f}},   // -X is to the right; aspect 0.5 halves the width
      {{0.0f, 0.0f, -5.0f}, {0.5f, 0.5f, -5.0f}},  // behind: negative depth
  };
  for (const auto& c : cases) {
    const glm::vec3 v = cam.WorldToViewportPoint(c.world);
    EXPECT_NEAR(v.x, c.viewport.x, 1e-4f);
    EXPECT_NEAR(v.y, c.viewport.y, 1e-4f);
    EXPECT_NEAR(v.z, c.viewport.z, 1e-4f);
  }
  const glm::vec3 s = cam.WorldToScreenPoint({0.0f, -2.5f, 5.0f});
  EXPECT_NEAR(s.x, 200.0f, 1e-2f);
  EXPECT_NEAR(s.y, 200.0f, 1e-2f);
  // A point behind the camera comes out mirrored (the off-screen arrows undo it with the depth sign).
  EXPECT_LT(cam.WorldToViewportPoint({0.0f, 1.0f, -5.0f}).y, 0.5f);
}

TEST(CameraViewTest, ScreenPointRoundTripsThroughTheRay) {
  const CameraView cam = PortraitCamera();
  const glm::vec3 points[] = {
      {0, 0, 0}, {2.5f, 0.5f, 3.0f}, {-4.0f, 1.0f, 8.0f}, {1.0f, -0.5f, -2.0f}, {0.0f, 3.0f, 12.0f}};
  for (const glm::vec3& p : points) {
    const glm::vec3 screen = cam.WorldToScreenPoint(p);
    ASSERT_GT(screen.z, 0.0f);
    const Ray ray = cam.ScreenPointToRay(glm::vec2(screen));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    EXPECT_LT(DistanceToRay(ray, p), 1e-3f) << p.x << "," << p.y << "," << p.z;
    // The ray starts on the near plane and reaches the point at the distance the depth implies.
    EXPECT_NEAR(glm::dot(ray.origin - cam.position, cam.Forward()), cam.nearClip, 1e-3f);
    const float along = (screen.z - cam.nearClip) / glm::dot(ray.direction, cam.Forward());
    EXPECT_LT(glm::distance(ray.GetPoint(along), p), 2e-3f);
  }
}

TEST(CameraViewTest, ViewportRectOffsetsScreenPoints) {
  CameraView cam = PortraitCamera();
  cam.viewportRect = {0.5f, 0.25f, 0.5f, 0.5f};  // the right half, in the middle band
  const glm::vec3 p(1.0f, 0.0f, 2.0f);
  const glm::vec3 v = cam.WorldToViewportPoint(p);
  const glm::vec3 s = cam.WorldToScreenPoint(p);
  EXPECT_NEAR(s.x, 270.0f + v.x * 270.0f, 1e-3f);
  EXPECT_NEAR(s.y, 292.5f + v.y * 585.0f, 1e-3f);
  EXPECT_NEAR(cam.Aspect(), 270.0f / 585.0f, 1e-6f);
  const glm::vec3 back = cam.ScreenToViewportPoint(s);
  EXPECT_NEAR(back.x, v.x, 1e-5f);
  EXPECT_NEAR(back.y, v.y, 1e-5f);
  EXPECT_LT(DistanceToRay(cam.ScreenPointToRay(glm::vec2(s)), p), 1e-3f);
}

// The view-projection is kept between calls: after any field changes, a camera that was used
// before projects exactly like one that never was.
TEST(CameraViewTest, AUsedCameraProjectsLikeAFreshOneAfterEveryFieldChange) {
  CameraView used = PortraitCamera();
  const glm::vec3 p(1.5f, 0.5f, 4.0f);
  const std::vector<void (*)(CameraView&)> changes = {
      [](CameraView& c) { c.position.x += 0.5f; },
      [](CameraView& c) { c.LookAt({2.0f, 0.0f, 3.0f}); },
      [](CameraView& c) { c.fieldOfView = 40.0f; },
      [](CameraView& c) { c.nearClip = 1.0f; },
      [](CameraView& c) { c.farClip = 50.0f; },
      [](CameraView& c) { c.viewportRect = {0.0f, 0.0f, 0.5f, 1.0f}; },
      [](CameraView& c) { c.screenSize = {1080, 1170}; },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    used.WorldToViewportPoint(p);
    changes[i](used);
    CameraView fresh;
    fresh.position = used.position;
    fresh.rotation = used.rotation;
    fresh.fieldOfView = used.fieldOfView;
    fresh.nearClip = used.nearClip;
    fresh.farClip = used.farClip;
    fresh.viewportRect = used.viewportRect;
    fresh.screenSize = used.screenSize;
    EXPECT_EQ(used.WorldToViewportPoint(p), fresh.WorldToViewportPoint(p)) << "change " << i;
    EXPECT_EQ(used.ViewProjection(), fresh.ProjectionMatrix() * fresh.ViewMatrix()) << "change " << i;
  }
}

}  // namespace
}  // namespace engine
