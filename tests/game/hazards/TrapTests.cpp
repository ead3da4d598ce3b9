// Fire vents, bouncer pads, the train and switched scenery.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <fstream>

#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/hazards/ActivateOther.h"
#include "game/hazards/Bouncer.h"
#include "game/hazards/FireEvent.h"
#include "game/hazards/TrainPath.h"
#include "tests/game/hazards/HazardWorld.h"

namespace {

// A vent under the player's fighter: cold for 10 s from the arena's creation (whatever the game
// does), burning from 10 to 13 s, cold from 13 to 20 s, burning again at 20 s. The fighter standing
// in it is knocked out for 3 s as the burn starts, and by nobody while the vent is cold.
TEST(Traps, FireBurnsThreeSecondsInTen) {
  HazardWorld world(R"({"name": "Vent", "position": [0, 0.5, 0], "components": [
                         {"type": "BoxCollider", "fields": {"size": [1.5, 1, 1.5], "isTrigger": true}},
                         {"type": "ParticleSystem", "fields": {"playOnAwake": false, "looping": false, "duration": 3}},
                         {"type": "FireEvent"}]})",
                    {"[0, 0, 0]"});
  world.Start();  // 0.1 s of the arena's life
  auto* vent = world.Find("Vent")->GetComponent<FireEvent>();
  struct Sample {
    float at;  // seconds of the arena's life
    bool burning;
    int knockOuts;
  };
  const Sample samples[] = {{5, false, 0},     {9.9f, false, 0},  {10.1f, true, 1}, {12.9f, true, 1},
                            {13.1f, false, 1}, {19.9f, false, 1}, {20.1f, true, 2}, {23.1f, false, 2}};
  float now = 0.1f;
  for (const Sample& s : samples) {
    world.Run(s.at - now);
    now = s.at;
    SCOPED_TRACE(testing::Message() << "at " << s.at << " s");
    EXPECT_EQ(vent->burning(), s.burning);
    EXPECT_EQ(world.KnockOutsBy("Fire"), s.knockOuts);
  }
  EXPECT_FLOAT_EQ(world.knockOuts.back().time, 3);
}

// Two fighters stepping on a pad one after the other are both sent onto the same spot (the
// fighter's scripted hop, 7 m/s along the ground) and get their control back there.
TEST(Traps, BouncerThrowsEveryFighterToItsSpot) {
  HazardWorld world(R"({"name": "Pad", "position": [0, 0.1, 0], "components": [
                         {"type": "BoxCollider", "fields": {"size": [1.2, 0.2, 1.2], "isTrigger": true}},
                         {"type": "Bouncer", "fields": {"strength": 2.5, "spot": {"ref": "landing"}}}]},
                       {"name": "Landing", "id": "landing", "position": [6, 0, 0]})",
                    {"[-3, 0, 0]", "[-3, 0, 3]"});
  world.Start();
  world.Play();
  world.Run(1.6f);  // past the player's start-of-game invincibility and first decisions
  testing::internal::CaptureStdout();
  ASSERT_TRUE(engine::Trace::Open("-"));
  for (Character* f : world.fighters()) {
    f->GetComponent<engine::Rigidbody>()->SetPosition(glm::vec3(0, 0.05f, 0));
    float highest = 0;
    for (int i = 0; i < 90; ++i) {
      world.Run(1 / 60.0f);
      highest = std::max(highest, f->transform().position().y);
    }
    const glm::vec3 p = f->transform().position();
    EXPECT_LT(glm::length(glm::vec2(p.x - 6, p.z)), 0.3f) << f->infos().name << " at " << p.x << ", " << p.z;
    EXPECT_GT(highest, 2.0f) << "an arc about 2.5 m high";
    EXPECT_TRUE(f->isControlable());
  }
  engine::Trace::Close();
  const std::string log = testing::internal::GetCapturedStdout();
  size_t bounces = 0;
  for (size_t at = log.find("\"bounce\""); at != std::string::npos; at = log.find("\"bounce\"", at + 1)) ++bounces;
  EXPECT_EQ(bounces, 2u) << log;
}

// The train runs round its path and knocks out for 1.5 s the fighter standing on its track.
TEST(Traps, TrainKnocksOutWhatItHits) {
  HazardWorld world(R"({"name": "Train", "position": [-6, 0.75, 0], "components": [
                         {"type": "Rigidbody", "fields": {"isKinematic": true, "mass": 1000}},
                         {"type": "BoxCollider", "fields": {"size": [1.2, 1.5, 2.5]}},
                         {"type": "TrainPath", "fields": {"path": {"ref": "track"}, "speed": 5}},
                         {"type": "Train"}]},
                       {"name": "Track", "id": "track", "children": [
                         {"name": "W0", "position": [-6, 0.75, 0]}, {"name": "W1", "position": [6, 0.75, 0]}]})",
                    {"[0, 0, 0]", "[0, 0, 5]"});
  world.Start();
  world.Play();
  world.Run(2.0f);
  ASSERT_EQ(world.KnockOutsBy("Train"), 1);
  EXPECT_EQ(world.knockOuts[0].name, "You");
  EXPECT_FLOAT_EQ(world.knockOuts[0].time, 1.5f);
  // Round the path: past the far end it heads back to the first waypoint.
  world.Run(1.0f);
  EXPECT_EQ(world.Find("Train")->GetComponent<TrainPath>()->nextWaypoint(), 0);
}

// A train with a departure delay and stops stands still at Home and for its delay after play
// starts, then runs to the far end, stands there for its stop and heads back.
TEST(Traps, TrainWaitsForPlayThenStopsAtEachEnd) {
  HazardWorld world(R"({"name": "Train", "position": [-4, 0.75, 20], "components": [
                         {"type": "Rigidbody", "fields": {"isKinematic": true, "mass": 1000}},
                         {"type": "BoxCollider", "fields": {"size": [1.2, 1.5, 2.5]}},
                         {"type": "TrainPath", "fields": {"path": {"ref": "track"}, "speed": 4, "loop": false,
                                                          "startDelay": 1, "pauseAtEnds": 0.5}},
                         {"type": "Train"}]},
                       {"name": "Track", "id": "track", "children": [
                         {"name": "W0", "position": [-4, 0.75, 20]}, {"name": "W1", "position": [4, 0.75, 20]}]})",
                    {"[0, 0, 0]"});
  world.Start();
  engine::GameObject* train = world.Find("Train");
  auto* path = train->GetComponent<TrainPath>();
  auto x = [&] { return train->transform().position().x; };
  world.Run(2);
  EXPECT_FLOAT_EQ(x(), -4) << "parked at Home";
  world.Play();
  world.Run(0.9f);
  EXPECT_FLOAT_EQ(x(), -4) << "parked for its delay";
  EXPECT_FALSE(path->moving());
  world.Run(1.1f);  // 2 s into play: 1 s of the 2 s run to the far end
  EXPECT_TRUE(path->moving());
  EXPECT_NEAR(x(), 0, 0.2f);
  world.Run(1.3f);  // arrived 0.3 s ago
  EXPECT_FLOAT_EQ(x(), 4);
  EXPECT_FALSE(path->moving()) << "stopped at the end";
  EXPECT_EQ(path->nextWaypoint(), 0) << "its next stop is back at the start";
  world.Run(0.5f);
  EXPECT_TRUE(path->moving());
  EXPECT_LT(x(), 4) << "on its way back";
}

// Switched scenery follows its switch: enabled on, disabled off, and at the start of play an enabled
// switch turns its objects on again while a disabled one leaves them off.
TEST(Traps, ActivateOtherEnableRules) {
  HazardWorld world(R"({"name": "SwitchA", "components": [{"type": "ActivateOther", "fields": {
                          "toActivate": [{"ref": "a1"}, {"ref": "a2"}]}}]},
                       {"name": "A1", "id": "a1", "active": false}, {"name": "A2", "id": "a2", "active": false},
                       {"name": "SwitchB", "components": [{"type": "ActivateOther", "fields": {
                          "toActivate": [{"ref": "b1"}]}}]},
                       {"name": "B1", "id": "b1", "active": false})",
                    {"[0, 0, 0]"});
  world.Start();
  auto* a = world.Find("SwitchA")->GetComponent<ActivateOther>();
  auto* b = world.Find("SwitchB")->GetComponent<ActivateOther>();
  engine::GameObject* a1 = world.Find("A1");
  engine::GameObject* a2 = world.Find("A2");
  engine::GameObject* b1 = world.Find("B1");
  EXPECT_TRUE(a1->activeSelf() && a2->activeSelf()) << "on when the switch is enabled";
  a->Disable();
  EXPECT_FALSE(a1->activeSelf() || a2->activeSelf());
  b->SetEnabled(false);
  EXPECT_FALSE(b1->activeSelf()) << "off when the switch is disabled";
  world.Play();
  EXPECT_TRUE(a1->activeSelf() && a2->activeSelf()) << "an enabled switch turns them on at play";
  EXPECT_FALSE(b1->activeSelf()) << "a disabled switch leaves them off";
  b->SetEnabled(true);
  EXPECT_TRUE(b1->activeSelf());
}

}  // namespace

namespace {

// A hazard's blow reaches the fighter's own knock-out: it stuns, and the event log holds the blow
// with its cause; a blow the fighter's cooldown turns away neither stuns again nor is logged.
TEST(HazardBlows, KnockOutsStunTheFighterAndAreLoggedWithTheirCause) {
  HazardWorld world("", {"[0, 0, 0]"});
  world.Start();
  SetHazardKnockOutHandler(nullptr);  // the fighter's own knock-out, as in the game
  const std::string file = (world.root / "trace.jsonl").string();
  ASSERT_TRUE(engine::Trace::Open(file));
  Character& you = *world.fighters()[0];
  you.SetIsControlable(true);
  HazardKnockOut(you, 1.5f, "Train");
  EXPECT_FALSE(you.isControlable()) << "stunned by the train";
  HazardKnockOut(you, 3, "Fire");
  engine::Trace::Close();
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find("\"knockout\"") != std::string::npos) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(R"("name":"You","time":1.5,"cause":"Train")"), std::string::npos) << lines[0];
}

}  // namespace
