// Boulders, thunder and the cannon: when they act, where, and what they do to fighters; and that
// nothing of theirs runs once their arena is gone.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>

#include "engine/core/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "game/core/ResourcesManager.h"
#include "game/hazards/BombTrap.h"
#include "game/hazards/Boulder.h"
#include "game/hazards/BoulderGenerator.h"
#include "game/hazards/Canon.h"
#include "game/hazards/Thunder.h"
#include "game/hazards/ThunderGenerator.h"
#include "tests/game/hazards/HazardWorld.h"

namespace {

// The three generators of an event arena, out of everybody's way: boulders roll from far off,
// fighters stand in a row on the other side.
const std::string kGenerators = R"(
    {"name": "Boulders", "position": [-20, 0.6, 20], "components": [{"type": "BoulderGenerator"}]},
    {"name": "ThunderGen", "components": [{"type": "ThunderGenerator", "fields": {"target": {"ref": "thunderLight"}}}],
     "children": [{"name": "ThunderLight", "components": [{"type": "Light", "id": "thunderLight", "enabled": false,
                   "fields": {"type": "Spot"}}]}]},
    {"name": "Cannon", "position": [0, 2, -12], "components": [{"type": "Canon", "fields": {"target": {"ref": "cannonLight"}}}],
     "children": [{"name": "CannonLight", "components": [{"type": "Light", "id": "cannonLight", "enabled": false,
                   "fields": {"type": "Spot"}}]}]})";

float Horizontal(const glm::vec3& p) { return std::sqrt(p.x * p.x + p.z * p.z); }

struct Sample {
  float after;  // seconds since play started
  int boulders, strikes, bombs;
  bool thunderLight;
};

// First run and period of each generator, sampled a tenth of a second either side of the moments
// they act: boulders at 2, 4, 6 s; the thunder warning at 3 s lit for 2.5 s, then the strike, the
// next warning at 6 s; the cannon at once and again at 7 s.
TEST(HazardGenerators, FirstRunAndPeriod) {
  HazardWorld world(kGenerators, {"[8, 0, 8]"});
  world.Start();
  // Boulders that stay where they are dropped, so that every one made is still there to count.
  VDBehaviour::RESOURCESMANAGER->GetPrefab(ResourcesManager::BOULDER_PREFAB)
      ->GetComponent<engine::Rigidbody>()
      ->SetIsKinematic(true);
  world.Run(5);  // idle before play
  EXPECT_EQ(world.CountEverywhere<Boulder>(), 0);
  EXPECT_EQ(world.CountEverywhere<BombTrap>(), 0);
  world.Play();
  const Sample samples[] = {
      {0.1f, 0, 0, 1, false}, {1.9f, 0, 0, 1, false}, {2.1f, 1, 0, 1, false}, {2.9f, 1, 0, 1, false},
      {3.1f, 1, 0, 1, true},  {3.9f, 1, 0, 1, true},  {4.1f, 2, 0, 1, true},  {5.4f, 2, 0, 1, true},
      {5.6f, 2, 1, 1, false}, {5.9f, 2, 1, 1, false}, {6.1f, 3, 1, 1, true},  {6.9f, 3, 1, 1, true},
      {7.1f, 3, 1, 2, true},  {8.1f, 4, 1, 2, true},  {8.6f, 4, 1, 2, false},
  };
  auto* light = world.Find("ThunderLight")->GetComponent<engine::Light>();
  float now = 0;
  for (const Sample& s : samples) {
    world.Run(s.after - now);
    now = s.after;
    SCOPED_TRACE(testing::Message() << "at " << s.after << " s of play");
    EXPECT_EQ(world.CountEverywhere<Boulder>(), s.boulders);
    EXPECT_EQ(world.CountEverywhere<BombTrap>(), s.bombs);
    EXPECT_EQ(light->enabled(), s.thunderLight);
    // A strike stays 2 s: the first is there from 5.5 s to 7.5 s of play.
    if (s.after < 7.5f) {
      EXPECT_EQ(world.CountEverywhere<Thunder>(), s.strikes);
    }
  }
}

// The warning's look over time: from dark and closed to intensity 20 at 2 s and a 12 degree cone
// at 2.5 s, dark again after.
TEST(HazardGenerators, ThunderLightGrowsThenGoesDark) {
  HazardWorld world(kGenerators, {"[8, 0, 8]"});
  world.Start();
  auto* generator = world.Find("ThunderGen")->GetComponent<ThunderGenerator>();
  auto* light = world.Find("ThunderLight")->GetComponent<engine::Light>();
  generator->GenerateThunder();
  EXPECT_TRUE(light->enabled());
  EXPECT_FLOAT_EQ(light->intensity(), 0);
  EXPECT_LE(light->spotAngle(), 1) << "closed (a spot's cone is at least 1 degree)";
  world.Run(1.0f);
  EXPECT_GT(light->intensity(), 1);
  EXPECT_LT(light->intensity(), 19);
  world.Run(1.1f);
  EXPECT_NEAR(light->intensity(), 20, 1e-3);
  EXPECT_LT(light->spotAngle(), 12);
  EXPECT_TRUE(light->enabled());
  world.Run(0.45f);
  EXPECT_FALSE(light->enabled());
  EXPECT_NEAR(light->spotAngle(), 12, 1e-3);
  EXPECT_EQ(world.CountEverywhere<Thunder>(), 1);
}

// Warning lights and landing points stay within 6 m (thunder) and 7 m (cannon) of the origin in the
// horizontal plane, 10 m up, and cover the area rather than one spot.
TEST(HazardGenerators, RandomPointsStayWithinTheirRadius) {
  HazardWorld world(kGenerators, {"[8, 0, 8]"});
  world.Start();
  struct Case {
    const char* generator;
    const char* light;
    float radius;
    std::function<void()> act;
  };
  auto* thunder = world.Find("ThunderGen")->GetComponent<ThunderGenerator>();
  auto* cannon = world.Find("Cannon")->GetComponent<Canon>();
  const Case cases[] = {{"ThunderGen", "ThunderLight", 6, [&] { thunder->GenerateThunder(); }},
                        {"Cannon", "CannonLight", 7, [&] { cannon->Shoot(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generator);
    auto& light = world.Find(c.light)->transform();
    float farthest = 0;
    for (int i = 0; i < 300; ++i) {
      c.act();
      const glm::vec3 p = light.position();
      EXPECT_LE(Horizontal(p), c.radius + 1e-4f);
      EXPECT_FLOAT_EQ(p.y, 10);
      farthest = std::max(farthest, Horizontal(p));
    }
    EXPECT_GT(farthest, c.radius * 0.9f);
  }
}

// The spin drawn at creation: x in [0.5, 6], z in [-3, 3], no y; over many boulders both ends of
// each range are reached.
TEST(HazardGenerators, BoulderTorqueRange) {
  HazardWorld world("", {"[8, 0, 8]"});
  world.Start();
  engine::GameObject* prefab = VDBehaviour::RESOURCESMANAGER->GetPrefab(ResourcesManager::BOULDER_PREFAB);
  ASSERT_NE(prefab, nullptr);
  float minX = 100, maxX = -100, minZ = 100, maxZ = -100;
  for (int i = 0; i < 400; ++i) {
    engine::GameObject* b = engine::Instantiate(*prefab, glm::vec3(0, 50, 0), glm::quat(1, 0, 0, 0));
    const glm::vec3 t = b->GetComponent<Boulder>()->torque();
    EXPECT_GE(t.x, 0.5f);
    EXPECT_LE(t.x, 6.0f);
    EXPECT_GE(t.z, -3.0f);
    EXPECT_LE(t.z, 3.0f);
    EXPECT_EQ(t.y, 0);
    minX = std::min(minX, t.x), maxX = std::max(maxX, t.x), minZ = std::min(minZ, t.z), maxZ = std::max(maxZ, t.z);
    engine::DestroyImmediate(b);
  }
  EXPECT_LT(minX, 1.0f);
  EXPECT_GT(maxX, 5.5f);
  EXPECT_LT(minZ, -2.5f);
  EXPECT_GT(maxZ, 2.5f);
}

// A boulder rolled at a wall keeps rolling; rolled at a fighter it knocks it out for 1 s and bursts
// at once (the burst effect under the game's trash); one that leaves the island bursts too.
TEST(HazardGenerators, BoulderKnocksOutOnContactThenBursts) {
  HazardWorld world(R"({"name": "Wall", "position": [-4, 1, 0], "components": [
                          {"type": "BoxCollider", "fields": {"size": [0.5, 2, 4]}}]})",
                    {"[4, 0, 0]"});
  world.Start();
  world.Play();
  engine::GameObject* prefab = VDBehaviour::RESOURCESMANAGER->GetPrefab(ResourcesManager::BOULDER_PREFAB);
  auto roll = [&](const glm::vec3& at, const glm::vec3& velocity) {
    engine::GameObject* b = engine::Instantiate(*prefab, at, glm::quat(1, 0, 0, 0), &world.map().transform());
    b->GetComponent<engine::Rigidbody>()->SetVelocity(velocity);
    return engine::Handle<engine::GameObject>(b);
  };
  auto atWall = roll({-2, 0.5f, 0}, {-6, 0, 0});
  world.Run(1);
  EXPECT_TRUE(atWall.Get()) << "a wall does not burst a boulder";
  EXPECT_TRUE(world.knockOuts.empty());

  auto atFighter = roll({1.5f, 0.5f, 0}, {6, 0, 0});
  world.Run(1);
  EXPECT_FALSE(atFighter.Get());
  ASSERT_EQ(world.knockOuts.size(), 1u);
  EXPECT_EQ(world.knockOuts[0].name, "You");
  EXPECT_EQ(world.knockOuts[0].cause, "Boulder");
  EXPECT_FLOAT_EQ(world.knockOuts[0].time, 1);
  EXPECT_NE(world.game().trash()->gameObject().FindDescendant("BoulderEffect"), nullptr);

  auto offTheEdge = roll({0, -4.9f, 30}, {0, -3, 0});
  world.Run(0.5f);
  EXPECT_FALSE(offTheEdge.Get());
}

// A strike's particles knock out the fighter they fall on for 0.5 s, once however many touch it,
// and only that one; the strike object goes after its lifetime.
TEST(HazardGenerators, ThunderParticlesKnockOut) {
  HazardWorld world("", {"[0, 0, 0]", "[4, 0, 0]"});
  world.Start();
  world.Play();
  engine::GameObject* prefab = VDBehaviour::RESOURCESMANAGER->GetPrefab(ResourcesManager::THUNDER_PREFAB);
  engine::Handle<engine::GameObject> strike(
      engine::Instantiate(*prefab, glm::vec3(0, 3, 0), glm::quat(1, 0, 0, 0), &world.map().transform()));
  world.Run(1.0f);
  ASSERT_EQ(world.KnockOutsBy("Thunder"), 1);
  for (const auto& k : world.knockOuts) {
    EXPECT_EQ(k.name, "You") << "only the fighter under the strike";
    EXPECT_FLOAT_EQ(k.time, 0.5f);
  }
  world.Run(Thunder::LIFETIME);
  EXPECT_FALSE(strike.Get());
}

// A shot: the bomb leaves the cannon kinematic, flies an arc above the straight line and reaches 5 m
// above the lit point after 4.5 s, then its body turns dynamic and it falls; the light is dark at 5 s.
TEST(HazardGenerators, CannonLobsTheBombToTheLitPoint) {
  HazardWorld world(kGenerators, {"[20, 0, 20]"});
  world.Start();
  auto* cannon = world.Find("Cannon")->GetComponent<Canon>();
  cannon->Shoot();
  auto* light = world.Find("CannonLight")->GetComponent<engine::Light>();
  const glm::vec3 lit = light->transform().position();
  auto bombs = world.game().trash()->gameObject().GetComponentsInChildren<BombTrap>(true);
  ASSERT_EQ(bombs.size(), 1u);
  engine::Handle<engine::GameObject> bomb(&bombs[0]->gameObject());
  auto* body = bomb->GetComponent<engine::Rigidbody>();
  const glm::vec3 start = bomb->transform().position();
  const glm::vec3 end(lit.x, 5, lit.z);
  world.Run(2.25f);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_GT(bomb->transform().position().y, (start.y + end.y) / 2 + 1.5f) << "an arc, 2 m high";
  world.Run(2.25f);
  EXPECT_LT(glm::length(bomb->transform().position() - end), 0.2f);
  world.Run(0.1f);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_LT(bomb->transform().position().y, 5.0f);
  world.Run(0.7f);
  EXPECT_FALSE(light->enabled());
}

// The bomb explodes only on "Ground": dropped on a plain crate it stays whole; on the floor it
// throws the fighters within 3 m outwards and knocks them out for 3 s; one farther off is spared.
TEST(HazardGenerators, BombExplodesOnTheGroundOnly) {
  HazardWorld world(R"({"name": "Crate", "position": [10, 0.5, 10], "components": [
                         {"type": "BoxCollider", "fields": {"size": [2, 1, 2]}}]})",
                    {"[1.5, 0, 0]", "[-1, 0, 1]", "[5, 0, 0]"});
  world.Start();
  world.Play();
  world.Run(0.5f);
  engine::GameObject* prefab = VDBehaviour::RESOURCESMANAGER->GetPrefab(ResourcesManager::BOMB_PREFAB);
  auto drop = [&](const glm::vec3& at) {
    engine::GameObject* b = engine::Instantiate(*prefab, at, glm::quat(1, 0, 0, 0), world.game().trash());
    b->GetComponent<engine::Rigidbody>()->SetIsKinematic(false);
    return b->GetComponent<BombTrap>();
  };
  BombTrap* onCrate = drop({10, 3, 10});
  world.Run(1);
  EXPECT_FALSE(onCrate->exploding());
  EXPECT_TRUE(onCrate->gameObject().activeSelf());
  EXPECT_TRUE(world.knockOuts.empty());

  BombTrap* onFloor = drop({0, 3, 0});
  world.Run(1);
  EXPECT_TRUE(onFloor->exploding());
  EXPECT_FALSE(onFloor->gameObject().activeSelf());
  ASSERT_EQ(world.knockOuts.size(), 2u);
  for (const auto& k : world.knockOuts) {
    EXPECT_EQ(k.cause, "Bomb");
    EXPECT_FLOAT_EQ(k.time, 3);
    EXPECT_NE(k.name, world.fighters()[2]->infos().name) << "5 m away is out of reach";
  }
  for (int i = 0; i < 2; ++i) {
    Character* f = world.fighters()[i];
    const glm::vec3 v = f->GetComponent<engine::Rigidbody>()->velocity();
    const glm::vec3 out = glm::normalize(glm::vec3(f->transform().position().x, 0, f->transform().position().z));
    EXPECT_GT(glm::dot(glm::vec3(v.x, 0, v.z), out), 5.0f) << f->infos().name << " thrown outwards";
  }
  EXPECT_NE(world.game().trash()->gameObject().FindDescendant("Explosion"), nullptr);
}

// A fighter exactly at the bomb's centre has no outward direction: no push, and still knocked out.
TEST(HazardGenerators, FighterAtTheBombsCentreIsStillKnockedOut) {
  HazardWorld world("", {"[0, 0, 0]"});
  world.Start();
  world.Play();
  Character* you = world.fighters()[0];
  engine::GameObject* prefab = VDBehaviour::RESOURCESMANAGER->GetPrefab(ResourcesManager::BOMB_PREFAB);
  engine::GameObject* b =
      engine::Instantiate(*prefab, you->transform().position(), glm::quat(1, 0, 0, 0), world.game().trash());
  // Its own colliders off, so that its body does not shove the fighter it overlaps before the blast.
  for (auto* c : b->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(false);
  b->GetComponent<BombTrap>()->Explode();
  world.Run(0.5f);
  ASSERT_EQ(world.KnockOutsBy("Bomb"), 1);
  const glm::vec3 v = you->GetComponent<engine::Rigidbody>()->velocity();
  EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
  EXPECT_LT(glm::length(glm::vec3(v.x, 0, v.z)), 0.5f);
}

// The arena is rebuilt (back to Home) while every generator is mid-period: a warning lit, a bomb in
// the air, boulders rolling. Nothing of the old arena acts afterwards, and the new arena's generators
// wait for the next game.
TEST(HazardGenerators, RebuildingTheArenaStopsEveryHazard) {
  HazardWorld world(kGenerators, {"[8, 0, 8]"});
  world.Start();
  world.Play();
  world.Run(4.0f);
  ASSERT_EQ(world.CountEverywhere<Boulder>(), 2);
  ASSERT_TRUE(world.Find("ThunderLight")->GetComponent<engine::Light>()->enabled());
  world.game().SetState(Game::States::Home);
  ASSERT_EQ(world.game().state(), Game::States::Home);
  world.Run(15);
  EXPECT_EQ(world.CountEverywhere<Boulder>(), 0);
  EXPECT_EQ(world.CountEverywhere<Thunder>(), 0);
  EXPECT_EQ(world.CountEverywhere<BombTrap>(), 0);
  EXPECT_FALSE(world.Find("ThunderLight")->GetComponent<engine::Light>()->enabled());
  EXPECT_TRUE(world.knockOuts.empty());
  // The new arena's generators start with the next game as usual.
  world.Play();
  world.Run(2.1f);
  EXPECT_EQ(world.CountEverywhere<Boulder>(), 1);
}

}  // namespace
