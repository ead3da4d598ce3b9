// [Render][Components][Physics] Blob shadows find the ground with the physics ray cast when the
// scene has a physics world: on the collider below (not the object's own), skipping triggers.

#include "RenderSceneFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/BlobShadowCaster.h"
#include "engine/render/RenderFrame.h"

namespace engine {
namespace {

using test::RenderSceneTest;

TEST_F(RenderSceneTest, TheShadowLiesOnTheColliderBelowTheObject) {
  // A ledge whose top is at y = 1, and a trigger volume above it that must not catch the shadow.
  GameObject* ledge = Make("Ledge", {0.0f, 0.5f, 0.0f});
  ledge->AddComponent<BoxCollider>()->SetSize({4.0f, 1.0f, 4.0f});
  GameObject* zone = Make("Zone", {0.0f, 2.0f, 0.0f});
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->SetSize({4.0f, 0.5f, 4.0f});
  trigger->SetIsTrigger(true);
  GameObject* ball = Make("Ball", {0.5f, 3.0f, 0.0f});
  ball->AddComponent<SphereCollider>()->SetRadius(0.3f);  // its own collider holds the ray's start
  auto* caster = ball->AddComponent<BlobShadowCaster>();
  caster->radius = 1.0f;
  caster->opacity = 0.5f;
  caster->fadeHeight = 4.0f;
  Physics::SyncTransforms();

  BlobShadow shadow;
  ASSERT_TRUE(caster->ComputeShadow(shadow));
  EXPECT_NEAR(shadow.position.x, 0.5f, 1e-4f);
  EXPECT_NEAR(shadow.position.y, 1.0f, 1e-3f) << "on the ledge, through the trigger";
  EXPECT_NEAR(shadow.normal.y, 1.0f, 1e-4f);
  EXPECT_NEAR(shadow.opacity, 0.25f, 1e-3f) << "2 m up of a 4 m fade";

  // Beside the ledge there is no ground at all (no y = 0 plane with physics).
  ball->transform().SetPosition({6.0f, 3.0f, 0.0f});
  Physics::SyncTransforms();
  EXPECT_FALSE(caster->ComputeShadow(shadow));
}

}  // namespace
}  // namespace engine
