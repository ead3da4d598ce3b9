// Projectiles: what an arrow sticks into and what it flies through, the ball's one blow (a knock-out
// for the player, a kill for a fast hit on a bot), the bomb's blast radius and victims, and that
// every projectile ends destroyed.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "WeaponsFixture.h"
#include "engine/physics/SphereCollider.h"
#include "game/weapons/Arrow.h"
#include "game/weapons/Ball.h"
#include "game/weapons/ExplosiveBomb.h"
#include "game/weapons/Weapon.h"

namespace {

// Arrows, balls and bombs are shot here through simulated frames, and what they hit, harm or leave
// behind is compared with the rules of each kind. The builders make templates; a test then either
// arms a fighter and fires through its weapon, or throws a copy directly, with or without a
// thrower. Frames must run between a shot and most checks, because flight, contacts and timers
// advance with them. Results are read from the deaths and knock-outs recorded in `link`, from the
// children of the trash, and from handles that turn false once a projectile is destroyed.
class ProjectileTest : public WeaponsFixture {
 protected:
  /// A template: kinematic trigger capsule along Z, pushed by 1000 N over a step (20 m/s at 1 kg).
  engine::GameObject* ArrowTemplate() {
    // The returned pointer is borrowed: the entry added to `templates` owns the object, so it must
    // outlive every use of the template, including a weapon that points at it.
    engine::GameObject* arrow = templates.emplace_back(engine::GameObject::CreateDetached("Arrow")).get();
    arrow->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* shape = arrow->AddComponent<engine::SphereCollider>();
    shape->SetIsTrigger(true);
    shape->SetRadius(0.08f);
    arrow->AddComponent<Arrow>();
    return arrow;
  }
  /// A dynamic solid ball of 2 kg: 1000 N over a step gives it 10 m/s.
  engine::GameObject* BallTemplate() {
    engine::GameObject* ball = templates.emplace_back(engine::GameObject::CreateDetached("Baseball")).get();
    // The mass sets the launch speed: an impulse of 20 N s over 2 kg gives 10 m/s. The tests that
    // expect a launch speed above 9 and the slow-hit ratio depend on it.
    ball->AddComponent<engine::Rigidbody>()->SetMass(2);
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.12f);
    ball->AddComponent<Ball>();
    return ball;
  }
  // A kinematic solid sphere with its mesh on a child, not on the bomb itself. The blast test
  // reads the scale of child 0 and looks for a renderer below the bomb, so the model has to stay
  // the first child.
  engine::GameObject* BombTemplate() {
    engine::GameObject* bomb = templates.emplace_back(engine::GameObject::CreateDetached("ExplosiveBomb")).get();
    bomb->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    bomb->AddComponent<engine::SphereCollider>()->SetRadius(0.15f);
    bomb->AddComponent<ExplosiveBomb>();
    auto model = engine::GameObject::CreateDetached("Model");
    engine::PrimitiveMesh sphere;
    sphere.shape = engine::PrimitiveShape::Sphere;
    sphere.radius = 0.15f;
    model->AddComponent<engine::MeshRenderer>()->SetPrimitive(sphere);
    // Ownership of the model passes to the bomb here; `model` must not be used afterwards.
    bomb->AdoptChild(std::move(model));
    return bomb;
  }

  /// A weapon held by `holder` (under it, not in a hand) whose spot is 1 m up and 0.6 m ahead.
  Weapon* Arm(Character& holder, engine::GameObject& projectileTemplate) {
    Weapon* weapon = Spawn<Weapon>(*WeaponTemplate("AttBow"), &holder.transform());
    weapon->SetCharacter(&holder);
    engine::GameObject* spot = scene->CreateGameObject("Spot");
    // Parented before the local position is set, so the offset counts from the weapon and the spot
    // follows when a test moves the holder.
    spot->transform().SetParent(&weapon->transform(), false);
    spot->transform().SetLocalPosition({0, 1, 0.6f});
    weapon->projectileSpot = &spot->transform();
    // Looked up by the base type, so the same helper arms a weapon with any of the three
    // templates.
    weapon->projectile = projectileTemplate.GetComponent<Projectile>();
    return weapon;
  }
  /// A projectile copy at `position`, thrown by `thrower`, shot along `direction`.
  template <class T>
  T* Throw(engine::GameObject& templ, Character* thrower, const glm::vec3& position, const glm::vec3& direction) {
    // Bypasses the weapon. Position and thrower are set before Shoot, so the flight starts in the
    // right place and already knows whom to spare; a null thrower is a valid case that several
    // tests use.
    T* shot = Spawn<T>(templ);
    shot->transform().SetPosition(position);
    shot->character = thrower;
    shot->Shoot(direction);
    return shot;
  }
  /// Runs until `handle` is gone or `limit` seconds passed; the seconds it took.
  template <class T>
  float RunUntilGone(const engine::Handle<T>& handle, float limit) {
    // Measured on the game clock. If the projectile never goes, the loop still ends at `limit` and
    // returns at least that much, so a caller comparing with a shorter lifetime fails instead of
    // hanging.
    const float start = engine::Time::time();
    while (handle && engine::Time::time() - start < limit) Frame();
    return engine::Time::time() - start;
  }
};

// Each row that passes through differs from a sticking row by one cause: visibility, the
// renderer's state, the tag or the layer. A failure therefore points at a single rule.
TEST_F(ProjectileTest, ArrowStickOrPassTable) {
  struct Case {
    const char* what;
    const char* layer;
    const char* tag;
    bool visible;
    bool rendererDisabled;
    bool sticks;
  };
  const Case cases[] = {
      {"a crate", "Default", "Untagged", true, false, true},
      {"visible ground", "Ground", "Untagged", true, false, true},
      {"invisible ground", "Ground", "Untagged", false, false, false},
      {"ground with its renderer off", "Ground", "Untagged", true, true, false},
      {"a weapon by tag", "Default", "Weapon", true, false, false},
      {"the weapon layer", "Weapon", "Untagged", true, false, false},
      {"a check volume", "Check", "Untagged", true, false, false},
  };
  Character* you = MakeFighter("You", {0, 0, 0});
  Weapon* bow = Arm(*you, *ArrowTemplate());
  // Each case gets its own lane, 10 m from the last (0, 10, ... 60), while the boxes are 2 m wide,
  // so one case cannot touch another's target.
  float x = 0;
  for (const Case& c : cases) {
    you->transform().SetPosition({x, 0, 0});
    engine::GameObject* target = MakeBox(c.what, {x, 1, 3}, {2, 2, 1}, c.layer, c.visible);
    target->SetTag(c.tag);
    if (c.rendererDisabled) target->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    Frame();
    bow->ShootProjectile();
    // Relies on a new shot being the last child of the trash.
    Arrow* arrow = trash()->GetChild(trash()->childCount() - 1)->GetComponent<Arrow>();
    ASSERT_NE(arrow, nullptr) << "a shot arrow goes under the trash: " << c.what;
    // At 20 m/s, 0.3 s carries an unhindered arrow about 6 m, from z = 0.6 to about 6.6. That is
    // well beyond the box at 3 and the limit of 4 checked below.
    Run(0.3f);
    // Checked before the raw pointer is used again, since an arrow destroyed during the run would
    // leave it dangling.
    ASSERT_TRUE(static_cast<bool>(engine::Handle<Arrow>(arrow))) << c.what;
    EXPECT_EQ(arrow->isStuck(), c.sticks) << c.what;
    if (c.sticks) {
      EXPECT_EQ(arrow->transform().parent(), &target->transform()) << "it moves with what it hit: " << c.what;
      EXPECT_TRUE(arrow->GetComponent<engine::Rigidbody>()->isKinematic());
      EXPECT_FALSE(arrow->GetComponent<engine::Collider>()->enabled());
      // An upper bound only: part of the shrinking already happened within the 0.3 s run above.
      EXPECT_LT(RunUntilGone(engine::Handle<Arrow>(arrow), 3), Arrow::STICK_SHRINK_TIME + 0.1f) << c.what;
    } else {
      EXPECT_GT(arrow->transform().position().z, 4) << "it flew through " << c.what;
      engine::Destroy(&arrow->gameObject());
    }
    // Removed at once rather than at a later frame, so the box is gone before the next case
    // starts.
    engine::DestroyImmediate(target);
    x += 10;
  }
}

TEST_F(ProjectileTest, ArrowNeverSticksIntoItsThrowerAndOnlyKillsWhileFlying) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Character* bot = MakeFighter("Razor", {20, 0, 0});
  engine::GameObject* shieldArm = MakeBox("Arm", {0, 1, 2}, {1, 1, 0.5f});
  // Passing true keeps the world position, leaving the arm at z = 2, between the shooting spot and
  // the wall at z = 5.
  shieldArm->transform().SetParent(&you->transform(), true);  // a part of the thrower in the line of fire
  engine::GameObject* wall = MakeBox("Wall", {0, 1, 5}, {2, 2, 1});
  Weapon* bow = Arm(*you, *ArrowTemplate());
  bow->ShootProjectile();
  Arrow* arrow = trash()->GetChild(trash()->childCount() - 1)->GetComponent<Arrow>();
  // Asked before any frame runs, while the arrow is in flight; the same question about the same
  // bot is repeated once it is stuck, and the answer must flip.
  EXPECT_TRUE(arrow->KillsOnContact(*bot));
  EXPECT_FALSE(arrow->KillsOnContact(*you)) << "never the thrower";
  Run(0.4f);
  ASSERT_TRUE(arrow->isStuck());
  EXPECT_EQ(arrow->transform().parent(), &wall->transform()) << "through the thrower's own part, into the wall";
  EXPECT_FALSE(arrow->KillsOnContact(*bot)) << "a stuck arrow kills nobody";

  // Shot from 3 m away straight at the bot standing at x = 20. At 20 m/s it gets there in about
  // 0.15 s, half of the run below.
  Arrow* loose = Throw<Arrow>(*ArrowTemplate(), nullptr, {20, 1, 3}, {0, 0, -1});
  EXPECT_FALSE(loose->KillsOnContact(*bot)) << "without a thrower it harms nobody";
  Run(0.3f);
  EXPECT_TRUE(loose->isStuck()) << "but it still sticks";
}

// The arrow is spawned inside the crate and Shoot is never called, so it overlaps a sticking
// target from the start. Without a shot it must neither stick nor be reparented.
TEST_F(ProjectileTest, AnArrowNotShotIgnoresWhatItTouches) {
  MakeBox("Crate", {0, 1, 0}, {2, 2, 2});
  Arrow* arrow = Spawn<Arrow>(*ArrowTemplate());
  arrow->transform().SetPosition({0, 1, 0});
  Run(0.2f);
  EXPECT_FALSE(arrow->isStuck());
  EXPECT_EQ(arrow->transform().parent(), nullptr);
}

TEST_F(ProjectileTest, ProjectilesThatFlyOffOrLiveTooLongAreDestroyed) {
  // Far from the ground slab: one flies level into nothing, one falls out of the world.
  engine::Handle<Arrow> level = Throw<Arrow>(*ArrowTemplate(), nullptr, {100, 1, 0}, {1, 0, 0});
  // Held by handles, not raw pointers, because the checks below ask about projectiles that may
  // already be destroyed.
  engine::Handle<Arrow> down = Throw<Arrow>(*ArrowTemplate(), nullptr, {-100, 1, 0}, {0, -1, 0});
  engine::Handle<Ball> ball = Throw<Ball>(*BallTemplate(), nullptr, {0, 1, 100}, {0, 0, 1});
  // Taken right after the shots so that the level arrow's whole life is measured, including the
  // 1.7 s run before the wait for its end.
  const float start = engine::Time::time();
  Run(1.7f);
  EXPECT_FALSE(down) << "below " << Projectile::KILL_HEIGHT << " m it is gone at once";
  EXPECT_TRUE(level);
  EXPECT_TRUE(Projectile::IsOutOfArena({0, Projectile::KILL_HEIGHT - 0.1f, 0}));
  EXPECT_FALSE(Projectile::IsOutOfArena({0, 0, 0}));
  EXPECT_FALSE(ball) << "a ball falling off the island is gone once it is below the arena";
  RunUntilGone(level, 10);
  EXPECT_NEAR(engine::Time::time() - start, Arrow::LIFETIME, 0.05f);

  // With ground under it the ball cannot drop below the arena, which leaves its lifetime as the
  // thing that ends it.
  engine::GameObject* floor = MakeBox("Floor", {0, -0.5f, 200}, {100, 1, 100}, "Ground");
  engine::Handle<Ball> rolling = Throw<Ball>(*BallTemplate(), nullptr, {0, 0.3f, 200}, {1, 0, 0});
  EXPECT_NEAR(RunUntilGone(rolling, 10), Ball::LIFETIME, 0.05f);
  engine::DestroyImmediate(floor);
}

// The ball leaves 0.6 m ahead of the bot and meets the player about 3 m away. At 10 m/s that takes
// roughly a quarter of a second, so 0.5 s covers the hit.
TEST_F(ProjectileTest, BallKnocksThePlayerOutAndNeverKillsIt) {
  Character* you = MakeFighter("You", {0, 0, 3});
  Character* bot = MakeFighter("Razor", {0, 0, 0});
  Weapon* bat = Arm(*bot, *BallTemplate());
  bat->ShootProjectile();
  Ball* ball = trash()->GetChild(trash()->childCount() - 1)->GetComponent<Ball>();
  Run(0.5f);
  EXPECT_TRUE(link.deaths.empty());
  ASSERT_EQ(link.knockOuts.size(), 1u);
  EXPECT_EQ(link.knockOuts[0].victim.Get(), you);
  EXPECT_FLOAT_EQ(link.knockOuts[0].time, Ball::KNOCK_TIME);
  EXPECT_FALSE(ball->canKnock());
  EXPECT_GT(glm::length(ball->initialVelocity()), 9) << "the launch speed is read once the force has acted";
}

TEST_F(ProjectileTest, BallKillsABotOnceAndNeverItsThrower) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Character* first = MakeFighter("Razor", {0, 0, 3});
  Character* second = MakeFighter("Kim", {4, 0, 0});
  Weapon* bat = Arm(*you, *BallTemplate());
  bat->ShootProjectile();
  // A handle, since the test follows this ball until it is destroyed.
  engine::Handle<Ball> ball = trash()->GetChild(trash()->childCount() - 1)->GetComponent<Ball>();
  Run(0.5f);
  ASSERT_EQ(link.deaths.size(), 1u);
  EXPECT_EQ(link.deaths[0].victim.Get(), first);
  EXPECT_FLOAT_EQ(link.deaths[0].deathForce, Ball::DEATH_FORCE);
  EXPECT_LT(glm::distance(link.deaths[0].fxPosition, first->transform().position() + glm::vec3(0, 1, 0)), 0.8f)
      << "blood where the ball struck";
  // Arm does not put the bat in a hand, so the expected value is read from the fighter instead of
  // being written as true.
  EXPECT_EQ(link.deaths[0].hadWeapon, you->GetWeapon() != nullptr) << "credited to the thrower's weapon now";
  // The shrink countdown runs from the blow, not from the shot, so the time of death is kept as
  // its start.
  const float struck = link.deaths[0].at;

  // Dropped onto a second fighter and back onto its thrower: no more blows.
  ball->GetComponent<engine::Rigidbody>()->SetPosition({4, 2.5f, 0});
  ball->GetComponent<engine::Rigidbody>()->SetVelocity({0, -8, 0});
  Run(0.4f);
  // The ball is still dereferenced here, so both drops must fit into the time between the blow and
  // the end of its shrinking.
  ball->GetComponent<engine::Rigidbody>()->SetPosition({0, 2.5f, 0});
  ball->GetComponent<engine::Rigidbody>()->SetVelocity({0, -8, 0});
  Run(0.4f);
  EXPECT_EQ(link.deaths.size(), 1u);
  EXPECT_TRUE(link.knockOuts.empty());
  EXPECT_EQ(link.DeathsOf(second), 0);
  RunUntilGone(ball, 5);
  EXPECT_NEAR(engine::Time::time() - struck, Ball::SHRINK_DELAY + Ball::SHRINK_TIME, 0.1f);
}

TEST_F(ProjectileTest, BallSparesItsThrowerAndHarmsNobodyWithoutOne) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Character* bot = MakeFighter("Razor", {3, 0, 0});
  // The two throws run in lanes 3 m apart, each 2 m from its fighter; 0.6 s at 10 m/s is ample for
  // both to arrive. Empty lists then clear both cases at once.
  Throw<Ball>(*BallTemplate(), you, {0, 1, 2}, {0, 0, -1});      // straight back into the thrower
  Throw<Ball>(*BallTemplate(), nullptr, {3, 1, 2}, {0, 0, -1});  // no thrower, into a bot
  Run(0.6f);
  EXPECT_TRUE(link.deaths.empty());
  EXPECT_TRUE(link.knockOuts.empty());
  (void)bot;
}

TEST_F(ProjectileTest, ASlowBallOnlyKnocksABotOut) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Character* bot = MakeFighter("Razor", {6, 0, 0});
  // Launched high and far from both fighters, so the launch speed is recorded before anything is
  // touched.
  Ball* ball = Throw<Ball>(*BallTemplate(), you, {0, 3, 20}, {0, 0, 1});
  Run(0.1f);
  ASSERT_GT(glm::length(ball->initialVelocity()), 9);
  // Rolled gently into the bot at well under 0.3 of the launch speed.
  ball->GetComponent<engine::Rigidbody>()->SetPosition({5.4f, 1, 0});
  // Set to 1 m/s against a launch of about 10, a ratio near 0.1. The ball is moved rather than
  // shot again, so the recorded launch speed stays the one it is compared with.
  ball->GetComponent<engine::Rigidbody>()->SetVelocity({1, 0, 0});
  Run(0.5f);
  EXPECT_TRUE(link.deaths.empty());
  ASSERT_EQ(link.knockOuts.size(), 1u);
  EXPECT_EQ(link.knockOuts[0].victim.Get(), bot);
}

TEST(ExplosiveBombRadiusTest, GiantScaleOnlyForThePlayersBombs) {
  struct Case {
    bool byPlayer;
    float giantScale;
    float radius;
  };
  // A bot's bomb keeps radius 1 even at scale 3, whereas the player's grows from 1 to 2.2 with a
  // scale of 2.2. The static overload needs no scene, hence the plain TEST.
  for (const Case& c : {Case{false, 1, 1}, Case{false, 3, 1}, Case{true, 1, 1}, Case{true, 2.2f, 2.2f}})
    EXPECT_FLOAT_EQ(ExplosiveBomb::BlastRadius(c.byPlayer, c.giantScale), c.radius)
        << c.byPlayer << " " << c.giantScale;
}

TEST_F(ProjectileTest, BombBlastKillsEveryoneInReachOnceButItsThrower) {
  Character* you = MakeFighter("You", {-0.6f, 0, 0});                     // the thrower, in reach
  Character* near = MakeFighter("Razor", {0.8f, 0, 0});                   // its capsule within 1 m
  Character* far = MakeFighter("Kim", {1.7f, 0, 0});                      // its capsule beyond 1 m
  auto* second = near->gameObject().AddComponent<engine::BoxCollider>();  // a second collider, beside the capsule
  second->SetSize({0.4f, 1.8f, 0.4f});
  second->SetCenter({0, 0.9f, 0});  // standing on the ground, not sunk into it
  ExplosiveBomb* bomb = Throw<ExplosiveBomb>(*BombTemplate(), you, {0, 0.3f, 0}, {0, 0, 1});
  engine::Handle<ExplosiveBomb> handle(bomb);
  EXPECT_FLOAT_EQ(bomb->BlastRadius(), you->GiantScale()) << "the player's bomb follows the giant scale";

  // Just past the fuse the bomb already counts as exploded while its model is still near its
  // swollen size. The victims are counted after a further 0.2 s.
  Run(ExplosiveBomb::FUSE_TIME + 0.05f);
  EXPECT_TRUE(bomb->hasExploded());
  EXPECT_NEAR(bomb->transform().GetChild(0)->localScale().x, 1.2f, 0.15f) << "it swells before the blast";
  Run(0.2f);
  EXPECT_EQ(link.DeathsOf(near), 1) << "once, whatever the number of its colliders in reach";
  EXPECT_EQ(link.DeathsOf(far), 0);
  EXPECT_EQ(link.DeathsOf(you), 0) << "never the thrower";
  ASSERT_EQ(link.deaths.size(), 1u);
  EXPECT_FLOAT_EQ(link.deaths[0].deathForce, ExplosiveBomb::DEATH_FORCE);

  ASSERT_TRUE(handle) << "the spent bomb stays while its sound plays";
  engine::AudioSource* boom = Channel("Explosion", bomb->gameObject());
  ASSERT_NE(boom, nullptr);
  EXPECT_TRUE(boom->isActiveAndEnabled()) << "the sound is not silenced by the bomb going out";
  EXPECT_FLOAT_EQ(boom->volume(), 0.8f);
  EXPECT_FLOAT_EQ(boom->maxDistance(), 50);
  EXPECT_FALSE(bomb->GetComponentInChildren<engine::MeshRenderer>(true)->enabled());
  bool effect = false;
  // The search is pinned to position 0, which makes it a prefix test, so a name with a suffix
  // after "SmallExplosion" also counts.
  for (int i = 0; i < trash()->childCount(); ++i)
    effect |= trash()->GetChild(i)->name().rfind("SmallExplosion", 0) == 0;
  EXPECT_TRUE(effect) << "the explosion effect goes under the trash";
  RunUntilGone(handle, 3);
  EXPECT_FALSE(handle) << "and then it is gone";
}

TEST_F(ProjectileTest, ABotsBombHasTheNormalRadiusAndAThrowerlessBombHarmsNobody) {
  Character* you = MakeFighter("You", {0.7f, 0, 0});
  Character* bot = MakeFighter("Razor", {-5, 0, 0});
  ExplosiveBomb* bombOfBot = Throw<ExplosiveBomb>(*BombTemplate(), bot, {0, 0.3f, 0}, {0, 0, 1});
  EXPECT_FLOAT_EQ(bombOfBot->BlastRadius(), ExplosiveBomb::EXPLOSION_RADIUS);
  // This bomb lies 0.7 m from the bot and 5 m from the player, and the first one the other way
  // round. Each has one fighter in reach, so each death count judges one bomb.
  Throw<ExplosiveBomb>(*BombTemplate(), nullptr, {-4.3f, 0.3f, 0}, {0, 0, 1});
  Run(ExplosiveBomb::FUSE_TIME + 0.3f);
  EXPECT_EQ(link.DeathsOf(you), 1) << "the bot's bomb kills the player in reach";
  EXPECT_EQ(link.DeathsOf(bot), 0) << "a bomb without a thrower harms nobody";
}

}  // namespace
