// [Physics][Queries] Raycasts with layer masks and triggers, sphere overlaps, closest point on
// bounds.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using namespace physics_test;

// Along +X from the origin: a trigger at 1.5 (layer 5), a box at 3 (layer 5), a box at 6 (layer 6).
TEST(PhysicsQueries, RaycastTakesTheClosestHitAndSkipsMaskedLayers) {
  PhysicsWorld world;
  // The boxes are 1 m wide, so the ray meets each one half a metre before its centre: at 1.0, 2.5
  // and 5.5. Different user values let the test tell whose value a hit carries.
  const ColliderId zone = AddStaticBox(world, glm::vec3(1.5f, 0.0f, 0.0f), glm::vec3(1.0f),
                                       ColliderOptions{.layer = 5, .trigger = true, .user = 1});
  const ColliderId near =
      AddStaticBox(world, glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(1.0f), ColliderOptions{.layer = 5, .user = 2});
  const ColliderId far =
      AddStaticBox(world, glm::vec3(6.0f, 0.0f, 0.0f), glm::vec3(1.0f), ColliderOptions{.layer = 6, .user = 3});
  struct Case {
    const char* name;
    std::uint32_t mask;
    bool triggers;
    float maxDistance;
    // An empty id converts to false, which is how the loop tells the cases that expect a miss.
    ColliderId expected;  // none: no hit
    float distance;
  };
  const Case cases[] = {
      {"everything", kAllLayers, true, 100.0f, zone, 1.0f},
      {"triggers left out", kAllLayers, false, 100.0f, near, 2.5f},
      {"layer 5 masked out", kAllLayers & ~LayerBit(5), true, 100.0f, far, 5.5f},
      {"only layer 6", LayerBit(6), true, 100.0f, far, 5.5f},
      {"only an empty layer", LayerBit(7), true, 100.0f, ColliderId{}, 0.0f},
      {"too short", LayerBit(6), true, 5.0f, ColliderId{}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The direction has length 2 on purpose. Distances are still expected in metres, 1.0 to the
    // zone rather than 0.5, so the ray must normalise it.
    const auto hit = world.Raycast(glm::vec3(0.0f), glm::vec3(2.0f, 0.0f, 0.0f), c.maxDistance, {c.mask, c.triggers});
    EXPECT_EQ(world.RaycastHits(glm::vec3(0.0f), glm::vec3(2.0f, 0.0f, 0.0f), c.maxDistance, {c.mask, c.triggers}),
              hit.has_value())
        << "the yes-or-no question has Raycast's answer";
    if (!c.expected) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, c.expected);
    EXPECT_EQ(hit->userValue, world.GetColliderUserValue(c.expected));
    EXPECT_NEAR(hit->distance, c.distance, 0.01f);
    ExpectNear(hit->point, glm::vec3(c.distance, 0.0f, 0.0f), 0.01f);
    ExpectNear(hit->normal, glm::vec3(-1.0f, 0.0f, 0.0f), 0.01f);
  }

  // With no filter given, the trigger and both layers are reported, nearest first.
  const std::vector<RaycastHit> all = world.RaycastAll(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 100.0f);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, zone);
  EXPECT_EQ(all[1].collider, near);
  EXPECT_EQ(all[2].collider, far);
}

// Two colliders on different layers share one body, and a hit must name both the collider struck
// and the body that owns it.
TEST(PhysicsQueries, RaycastNamesTheBodyPartItHits) {
  PhysicsWorld world;
  BodyOptions floating;
  // Without gravity the step further down moves the body along X alone, so the heights used here
  // stay valid.
  floating.gravity = false;
  const BodyId body = AddBody(world, glm::vec3(0.0f, 0.0f, 5.0f), floating);
  // The chest spans y from -0.5 to 0.5 and the head from 0.7 to 1.3, which leaves a gap between
  // them; a level ray at y = 0 or y = 1 meets just one of the two.
  const ColliderId chest =
      AddCollider(world, body, ColliderShape::Box(glm::vec3(1.0f)), glm::vec3(0.0f), ColliderOptions{.layer = 2});
  const ColliderId head =
      AddCollider(world, body, ColliderShape::Sphere(0.3f), glm::vec3(0.0f, 1.0f, 0.0f), ColliderOptions{.layer = 3});

  const auto atHead = world.Raycast(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0, 0, 1), 20.0f);
  ASSERT_TRUE(atHead.has_value());
  EXPECT_EQ(atHead->collider, head);
  EXPECT_EQ(atHead->body, body);
  // The body is 5 m away and the head's radius is 0.3 m: 5 - 0.3 = 4.7.
  EXPECT_NEAR(atHead->distance, 4.7f, 0.01f);

  // Down through the head into the chest; a mask without the head's layer goes straight to it.
  const glm::vec3 above(0.0f, 3.0f, 5.0f);
  const auto first = world.Raycast(above, glm::vec3(0, -1, 0), 20.0f);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->collider, head);
  const auto masked = world.Raycast(above, glm::vec3(0, -1, 0), 20.0f, {.layerMask = ~LayerBit(3)});
  ASSERT_TRUE(masked.has_value());
  EXPECT_EQ(masked->collider, chest);
  // From y = 3 down to the chest's top at 0.5; the head would have been hit at 1.7.
  EXPECT_NEAR(masked->distance, 2.5f, 0.01f);
  const auto parts = world.RaycastAll(above, glm::vec3(0, -1, 0), 20.0f);
  // RaycastAll gives one hit per collider, not one per body.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].collider, head);
  EXPECT_EQ(parts[1].collider, chest);
  // Whether a part of the body is hit, asked of its layer alone: a part on another layer is passed over.
  const glm::vec3 atChest(0.0f, 0.0f, 0.0f);
  EXPECT_TRUE(world.RaycastHits(atChest, glm::vec3(0, 0, 1), 20.0f, {.layerMask = LayerBit(2)}));
  EXPECT_FALSE(world.RaycastHits(atChest, glm::vec3(0, 0, 1), 20.0f, {.layerMask = LayerBit(3)}));
  // The head is in the way here, but a collider the mask leaves out does not block the ray.
  EXPECT_TRUE(world.RaycastHits(above, glm::vec3(0, -1, 0), 20.0f, {.layerMask = LayerBit(2)}));

  // After the body moves, rays find it where it now is.
  world.SetVelocity(body, glm::vec3(10.0f, 0.0f, 0.0f));
  // One step at 10 m/s moves the body 10 * 0.02 = 0.2 m, so the chest now spans x from -0.3 to
  // 0.7. The ray at x = -0.35 would have hit it before the step and must miss now.
  world.Step(kStep);
  const auto moved = world.Raycast(glm::vec3(0.2f, 0.0f, 0.0f), glm::vec3(0, 0, 1), 20.0f);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->collider, chest);
  EXPECT_FALSE(world.Raycast(glm::vec3(-0.35f, 0.0f, 0.0f), glm::vec3(0, 0, 1), 20.0f));
}

// Rays that see only a few static colliders test them from a list kept between rays (see
// PhysicsWorld::Raycast); the list must follow every change of the world, one ray after another.
TEST(PhysicsQueries, RaycastOnAFewStaticCollidersFollowsEveryChange) {
  PhysicsWorld world;
  const QueryFilter ground{.layerMask = LayerBit(5), .hitTriggers = false};
  auto hitAlongX = [&]() { return world.Raycast(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 100.0f, ground); };
  // The ASSERT leaves just this lambda when there is no hit: it guards the dereferences below, and
  // the test goes on with its next change.
  auto expectHit = [&](ColliderId expected, float distance) {
    const auto hit = hitAlongX();
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, expected);
    EXPECT_NEAR(hit->distance, distance, 0.01f);
  };
  // The wall stays put for the whole test. Its face at 5.5 is the answer whenever nothing nearer
  // counts, so a change that the ray overlooks shows up as the wrong collider.
  const ColliderId wall = AddStaticBox(world, glm::vec3(6.0f, 0.0f, 0.0f), glm::vec3(1.0f), {.layer = 5});
  expectHit(wall, 5.5f);

  {
    SCOPED_TRACE("a collider made after the last ray");
    const ColliderId near = AddStaticBox(world, glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(1.0f), {.layer = 5});
    expectHit(near, 2.5f);
    // Traces last until the block ends, so a failure also prints the earlier ones; the latest
    // names the step that failed.
    SCOPED_TRACE("a static collider moved out of the way, and back");
    // Raised by 5 m, the box spans y from 4.5 to 5.5 and clears the ray.
    world.SetColliderPose(near, Pose{glm::vec3(3.0f, 5.0f, 0.0f), glm::quat(1, 0, 0, 0)});
    expectHit(wall, 5.5f);
    // It returns to x = 2 and not to 3, so a remembered pose would give 2.5 instead of 1.5.
    world.SetColliderPose(near, Pose{glm::vec3(2.0f, 0.0f, 0.0f), glm::quat(1, 0, 0, 0)});
    expectHit(near, 1.5f);
    SCOPED_TRACE("destroyed, and another made in its place (as many objects as before)");
    // The number of colliders is the same before and after this pair of calls, so comparing counts
    // would not reveal the change.
    world.DestroyCollider(near);
    const ColliderId other = AddStaticBox(world, glm::vec3(4.0f, 0.0f, 0.0f), glm::vec3(1.0f), {.layer = 5});
    expectHit(other, 3.5f);
    SCOPED_TRACE("moved to a layer the ray does not see, turned trigger, disabled");
    world.SetColliderLayer(other, 6);
    expectHit(wall, 5.5f);
    world.SetColliderLayer(other, 5);
    expectHit(other, 3.5f);
    world.SetColliderTrigger(other, true);
    expectHit(wall, 5.5f);
    // Made solid again before it is disabled, so that being disabled is the one reason left for
    // the ray to pass it. It stays disabled for the rest of the test.
    world.SetColliderTrigger(other, false);
    world.SetColliderEnabled(other, false);
    expectHit(wall, 5.5f);
  }
  {
    SCOPED_TRACE("a moving body on the layer is found where it is");
    BodyOptions floating;
    floating.gravity = false;
    const BodyId body = AddBody(world, glm::vec3(2.0f, 0.0f, 3.0f), floating);
    const ColliderId part =
        AddCollider(world, body, ColliderShape::Sphere(0.5f), glm::vec3(0.0f), ColliderOptions{.layer = 5});
    expectHit(wall, 5.5f);
    // A speed of 3 / kStep covers the 3 m to the ray's line in exactly one step. The sphere's
    // centre is then at (2, 0, 0) and its near side at 1.5.
    world.SetVelocity(body, glm::vec3(0.0f, 0.0f, -3.0f / kStep));
    world.Step(kStep);
    expectHit(part, 1.5f);
    world.DestroyBody(body);  // the sphere stays, static, where it stands
    expectHit(part, 1.5f);
    // Destroying the body left this collider in the world, so it has to be destroyed by its own
    // id.
    world.DestroyCollider(part);
    expectHit(wall, 5.5f);
  }
  {
    SCOPED_TRACE("many static colliders on the layer");
    // These stand at x = 10 to 49, all behind the wall, so they raise the number of colliders
    // without being the closest hit.
    for (int i = 0; i < 40; ++i) {
      AddStaticBox(world, glm::vec3(10.0f + i, 0.0f, 0.0f), glm::vec3(0.5f), {.layer = 5});
    }
    const ColliderId first = AddStaticBox(world, glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.5f), {.layer = 5});
    // The box is 0.5 m wide: 1 - 0.25 = 0.75.
    expectHit(first, 0.75f);
  }
}

// What a caster of many rays may skip: the boxes of the few static colliders its filter sees,
// where they are now; none at all (every ray cast) once a moving body is on the layer.
TEST(PhysicsQueries, RayTargetBoxesAreTheStaticCollidersTheFilterSeesWhereTheyAre) {
  PhysicsWorld world;
  const QueryFilter ground{.layerMask = LayerBit(5), .hitTriggers = false};
  std::vector<Bounds> boxes;
  // Counts the boxes of the latest RayTargetBoxes call that contain the point. Expecting exactly 1
  // also catches a collider listed twice.
  auto holds = [&](glm::vec3 point) {
    return std::count_if(boxes.begin(), boxes.end(), [&](const Bounds& b) { return b.Contains(point); });
  };
  AddStaticBox(world, glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(1.0f), {.layer = 5});
  const ColliderId moved = AddStaticBox(world, glm::vec3(6.0f, 0.0f, 0.0f), glm::vec3(1.0f), {.layer = 5});
  AddStaticBox(world, glm::vec3(9.0f, 0.0f, 0.0f), glm::vec3(1.0f), {.layer = 6});
  AddStaticBox(world, glm::vec3(12.0f, 0.0f, 0.0f), glm::vec3(1.0f), {.layer = 5, .trigger = true});
  // The result tells whether the list can be relied on; the boxes mean something when it is true.
  ASSERT_TRUE(world.RayTargetBoxes(ground, boxes));
  ASSERT_EQ(boxes.size(), 2u) << "the other layer and the trigger are not targets";
  // The point is 1 cm inside a corner of the first collider, whose half size is 0.5, so a box that
  // is too small on any axis would fail.
  EXPECT_EQ(holds(glm::vec3(3.49f, 0.49f, -0.49f)), 1) << "a box covers its collider";
  EXPECT_EQ(holds(glm::vec3(6.0f, 0.0f, 0.0f)), 1);
  EXPECT_EQ(holds(glm::vec3(4.5f, 0.0f, 0.0f)), 0) << "and not the gap between two";
  EXPECT_EQ(holds(glm::vec3(9.0f, 0.0f, 0.0f)), 0);

  world.SetColliderPose(moved, Pose{glm::vec3(6.0f, 5.0f, 0.0f), glm::quat(1, 0, 0, 0)});
  // The same vector is passed again, and its old contents must be replaced: a leftover box would
  // still contain (6, 0, 0).
  ASSERT_TRUE(world.RayTargetBoxes(ground, boxes));
  EXPECT_EQ(holds(glm::vec3(6.0f, 0.0f, 0.0f)), 0) << "a moved collider's box moves with it";
  EXPECT_EQ(holds(glm::vec3(6.0f, 5.0f, 0.0f)), 1);

  BodyOptions floating;
  floating.gravity = false;
  const BodyId body = AddBody(world, glm::vec3(0.0f, 3.0f, 0.0f), floating);
  AddCollider(world, body, ColliderShape::Sphere(0.5f), glm::vec3(0.0f), ColliderOptions{.layer = 5});
  // The body has no velocity and no step has run. Having a body, on a layer the filter sees, is
  // enough to refuse the list.
  EXPECT_FALSE(world.RayTargetBoxes(ground, boxes)) << "a body moves: no boxes to trust";
  // The two boxes from the call before must be gone as well.
  EXPECT_TRUE(boxes.empty());
}

// A sphere of radius 2 at the origin; each collider either just reaches into it or just misses.
TEST(PhysicsQueries, OverlapSphereReturnsWhatLiesWithinReach) {
  PhysicsWorld world;
  std::vector<ColliderId> inside;
  std::vector<ColliderId> outside;
  const BodyId none{};
  // The near side is at 2.4 - 0.5 = 1.9, within reach; the next sphere's is at 2.6 - 0.5 = 2.1,
  // out of reach. The boxes on Y use the same margins.
  inside.push_back(AddCollider(world, none, ColliderShape::Sphere(0.5f), {2.4f, 0, 0}));
  outside.push_back(AddCollider(world, none, ColliderShape::Sphere(0.5f), {2.6f, 0, 0}));
  inside.push_back(AddStaticBox(world, {0, 2.4f, 0}, glm::vec3(1.0f)));
  outside.push_back(AddStaticBox(world, {0, -2.6f, 0}, glm::vec3(1.0f)));
  // Turned 45 degrees, the box at 2.6 reaches in with an edge (at 2.6 - 0.71).
  inside.push_back(AddStaticBox(world, {0, 0, 2.6f}, glm::vec3(1.0f), ColliderOptions{.rotation = AboutY(45.0f)}));
  // The height of 2 m includes the round ends, so the axis runs 0.75 m either way from the centre.
  // This capsule's side comes to 2.2 - 0.25 = 1.95. The next one's lower axis end is at (1.5,
  // 1.75), about 2.30 away, which leaves 2.05 after its radius, while the corner of its bounds at
  // (1.25, 1.5) is just 1.95 away.
  inside.push_back(AddCollider(world, none, ColliderShape::Capsule(0.25f, 2.0f), {-2.2f, 0, 0}));
  // Its bounding box reaches into the sphere but the capsule itself does not.
  outside.push_back(AddCollider(world, none, ColliderShape::Capsule(0.25f, 2.0f), {1.5f, 2.5f, 0}));
  // The id is kept so that the last query can check that this collider is the one dropped.
  const ColliderId trigger = AddStaticBox(world, {0, 0, -2.4f}, glm::vec3(1.0f), ColliderOptions{.trigger = true});
  inside.push_back(trigger);
  BodyOptions floating;
  floating.gravity = false;
  const BodyId body = AddBody(world, glm::vec3(0.0f, 0.0f, -1.0f), floating);
  inside.push_back(AddCollider(world, body, ColliderShape::Sphere(0.3f), {1.0f, 0, 0}));
  // Relative to the body this is z = -2.8 in the world, with its near side at -2.5. Taken as a
  // world position, -1.8 would lie inside the sphere.
  outside.push_back(AddCollider(world, body, ColliderShape::Sphere(0.3f), {0, 0, -1.8f}));
  // A level 10 m square of two triangles at height y. Its corners are over 7 m from the origin, so
  // the sphere can touch it only through a triangle's interior.
  auto quad = [](float y) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-5, y, -5}, {5, y, -5}, {5, y, 5}, {-5, y, 5}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
  };
  inside.push_back(AddCollider(world, none, ColliderShape::Mesh(quad(-1.9f)), glm::vec3(0.0f)));
  outside.push_back(AddCollider(world, none, ColliderShape::Mesh(quad(-2.1f)), glm::vec3(0.0f)));
  // Well inside the sphere, so its layer alone decides whether it is returned.
  const ColliderId masked =
      AddCollider(world, none, ColliderShape::Sphere(0.2f), {1.0f, 0, 0}, ColliderOptions{.layer = 4});

  // The results are compared as whole vectors, so the expected ids must be in ascending order, as
  // the query returns them. Equality also rules out any extra collider.
  std::sort(inside.begin(), inside.end());
  std::vector<ColliderId> expected = inside;
  expected.push_back(masked);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(world.OverlapSphere(glm::vec3(0.0f), 2.0f), expected);
  EXPECT_EQ(world.OverlapSphere(glm::vec3(0.0f), 2.0f, {.layerMask = ~LayerBit(4)}), inside);

  const std::vector<ColliderId> solidOnly =
      world.OverlapSphere(glm::vec3(0.0f), 2.0f, {.layerMask = ~LayerBit(4), .hitTriggers = false});
  EXPECT_EQ(std::count(solidOnly.begin(), solidOnly.end(), trigger), 0);
  // Exactly one fewer: the trigger went and no solid collider went with it.
  EXPECT_EQ(solidOnly.size(), inside.size() - 1);
}

// The answer is the point clamped to the collider's axis-aligned world box, which can lie off the
// shape itself.
TEST(PhysicsQueries, ClosestPointOnBoundsClampsToTheWorldBox) {
  PhysicsWorld world;
  // A 2 m cube turned 45 degrees: its world box reaches sqrt(2) m either side on X and Z.
  const ColliderId box =
      AddStaticBox(world, glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(2.0f), ColliderOptions{.rotation = AboutY(45.0f)});
  const float reach = std::sqrt(2.0f);
  // Each axis is clamped on its own: x rises from 0 to 5 - 1.414 = 3.586, y drops from 3 to 1, and
  // z is already in range.
  ExpectNear(world.ClosestPointOnBounds(box, glm::vec3(0.0f, 3.0f, 0.0f)), glm::vec3(5.0f - reach, 1.0f, 0.0f), 1e-4f);
  ExpectNear(world.ClosestPointOnBounds(box, glm::vec3(5.5f, 0.2f, -0.3f)), glm::vec3(5.5f, 0.2f, -0.3f),
             1e-6f);  // inside: the point itself

  // A ball on a moving body: the bounds follow it.
  BodyOptions floating;
  floating.gravity = false;
  const BodyId body = AddBody(world, glm::vec3(0.0f), floating);
  const ColliderId ball = AddCollider(world, body, ColliderShape::Sphere(0.5f), glm::vec3(0.0f, 1.0f, 0.0f));
  // No step follows, so the bounds must take up the new pose at once.
  world.SetBodyPose(body, Pose{glm::vec3(0.0f, 0.0f, 10.0f), glm::quat(1, 0, 0, 0)});
  // The ball's centre is now (0, 1, 10), and its box starts at y = 0.5 and z = 9.5. That edge is
  // about 0.71 m from the centre, outside the 0.5 m ball, which shows that the box is used and not
  // the sphere.
  ExpectNear(world.ClosestPointOnBounds(ball, glm::vec3(0.0f)), glm::vec3(0.0f, 0.5f, 9.5f), 1e-4f);
}

}  // namespace
}  // namespace engine
