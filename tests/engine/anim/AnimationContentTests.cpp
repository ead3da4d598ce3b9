// Clips and controllers as content: what loads, and every problem reported with the file, the JSON
// pointer and what is wrong.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnimTestFixture.h"
#include "engine/core/MathConventions.h"

using ::testing::HasSubstr;

namespace {

// Borrows the scratch folder, the writers and the loaders of the fixture; the tests here build no
// model and tick no scene.
class AnimationContentTest : public animtest::AnimFixture {};

TEST_F(AnimationContentTest, AClipLoadsItsKeysEventsAndName) {
  // The file is built to show ordering and holding: the later event is listed first, and the
  // position keys cover only 0.5 to 1.5 of the 2 seconds, which leaves time before the first key
  // and after the last.
  Write("Anims/AttBow.json", R"({"kind": "AnimationClip", "length": 2, "loop": true,
      "tracks": [{"bone": "mixamorig:Spine",
                  "rotations": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [30, 90, 0]}],
                  "positions": [{"time": 0.5, "value": [0, 1, 0]}, {"time": 1.5, "value": [2, 1, 0]}]}],
      "events": [{"time": 1.5, "operation": "Late"}, {"time": 0.5, "operation": "Early"}]})");
  auto clip = Clip("Anims/AttBow");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "AttBow") << "the file's name when the JSON gives none";
  EXPECT_FLOAT_EQ(clip->length, 2);
  EXPECT_TRUE(clip->loop);
  ASSERT_EQ(clip->events.size(), 2u);
  EXPECT_EQ(clip->events[0].operation, "Early") << "events are kept in time order";
  // An event with no int, float or string keeps the empty alternative of its argument.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(clip->events[0].argument));

  const engine::BoneTrack& track = clip->tracks.at(0);
  const glm::quat end = engine::QuatFromEuler({30, 90, 0});
  // q and -q turn a bone the same way, so the absolute dot product is compared with 1 instead of
  // comparing components.
  EXPECT_NEAR(std::abs(glm::dot(track.rotations[1].rotation, end)), 1, 1e-6f) << "Euler degrees, Z then X then Y";
  // Time 0.5 is halfway between the keys at 0 and 1, so the result must be the spherical blend
  // halfway from no rotation to the end rotation.
  const glm::quat mid = engine::AnimationClip::SampleRotation(track.rotations, 0.5f);
  EXPECT_NEAR(std::abs(glm::dot(mid, glm::slerp(glm::quat(1, 0, 0, 0), end, 0.5f))), 1, 1e-6f);
  EXPECT_NEAR(std::abs(glm::dot(engine::AnimationClip::SampleRotation(track.rotations, 1.7f), end)), 1, 1e-6f)
      << "after the last key, the last value holds";
  // Time 0.1 comes before the first position key at 0.5, so that key's value holds backwards.
  EXPECT_EQ(engine::AnimationClip::SamplePosition(track.positions, 0.1f), glm::vec3(0, 1, 0));
  // Halfway between the keys at 0.5 and 1.5, x goes from 0 to 2 and gives 1, while y stays at 1.
  EXPECT_EQ(engine::AnimationClip::SamplePosition(track.positions, 1.0f), glm::vec3(1, 1, 0));
  // 4.5 seconds is two full passes of 2 seconds plus 0.5.
  EXPECT_FLOAT_EQ(clip->LocalTime(4.5), 0.5f) << "a looping clip wraps";
}

struct BadFile {
  const char* json;
  const char* error;  // the whole message after "Anims/Bad.json: "
};

TEST_F(AnimationContentTest, ClipProblemsNameTheFileAndPointer) {
  // A missing key is reported at the object that lacks it, since there is no value to point to:
  // "(file)" for the root, "/tracks/0" for a track. A wrong value is reported at the value itself.
  // The "legnth" case also lacks "length", so it fixes which problem is told first: the unknown
  // key. For ordering and duplicates the later entry is blamed, as in key 1 at time 0.2 after key
  // 0 at 0.5.
  const BadFile cases[] = {
      {R"({"kind": "AnimationClip"})", "(file): missing \"length\""},
      {R"({"kind": "AnimationClip", "length": 0})", "/length: the length must be greater than 0 seconds"},
      {R"({"kind": "AnimationClip", "legnth": 1})", "/legnth: unknown key \"legnth\""},
      {R"({"kind": "AnimationClip", "length": 1, "loop": 1})", "/loop: expected true or false"},
      {R"({"kind": "AnimationClip", "length": 1, "tracks": [{"rotations": [{"time": 0, "value": [0, 0, 0]}]}]})",
       "/tracks/0: missing \"bone\""},
      {R"({"kind": "AnimationClip", "length": 1, "tracks": [{"bone": "Hips"}]})",
       "/tracks/0: a track needs \"rotations\" or \"positions\""},
      {R"({"kind": "AnimationClip", "length": 1, "tracks": [{"bone": "Hips", "rotations": []}]})",
       "/tracks/0/rotations: expected at least one key"},
      {R"({"kind": "AnimationClip", "length": 1, "tracks": [{"bone": "Hips",
          "rotations": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 0.2, "value": [0, 0, 0]}]}]})",
       "/tracks/0/rotations/1/time: key times must not decrease"},
      {R"({"kind": "AnimationClip", "length": 1, "tracks": [{"bone": "Hips",
          "rotations": [{"time": 1.5, "value": [0, 0, 0]}]}]})",
       "/tracks/0/rotations/0/time: a key time must lie in [0, length]"},
      {R"({"kind": "AnimationClip", "length": 1, "tracks": [{"bone": "Hips",
          "rotations": [{"time": 0, "value": [0, 0]}]}]})",
       "/tracks/0/rotations/0/value: expected an array of 3 numbers"},
      {R"({"kind": "AnimationClip", "length": 1, "tracks": [{"bone": "Hips",
          "positions": [{"time": 0, "value": [0, "up", 0]}]}]})",
       "/tracks/0/positions/0/value/1: expected a number"},
      {R"({"kind": "AnimationClip", "length": 1, "tracks": [
          {"bone": "Hips", "positions": [{"time": 0, "value": [0, 0, 0]}]},
          {"bone": "Hips", "positions": [{"time": 0, "value": [0, 0, 0]}]}]})",
       "/tracks/1/bone: a second track for \"Hips\""},
      {R"({"kind": "AnimationClip", "length": 1, "events": [{"time": 0.5}]})", "/events/0: missing \"operation\""},
      {R"({"kind": "AnimationClip", "length": 1, "events": [{"time": 2, "operation": "Hit"}]})",
       "/events/0/time: an event time must lie in [0, length]"},
      {R"({"kind": "AnimationClip", "length": 1, "events": [{"time": 0, "operation": "Hit", "int": 1.5}]})",
       "/events/0/int: expected a whole number"},
      {R"({"kind": "AnimationClip", "length": 1, "events": [{"time": 0, "operation": "Hit", "int": 1, "string": "x"}]})",
       "/events/0: an event carries at most one of \"int\", \"float\" and \"string\""},
  };
  for (const BadFile& c : cases) {
    // Adds the case's JSON to a failure message, because all cases share the same assertions and
    // the same file name.
    SCOPED_TRACE(c.json);
    engine::Resources fresh(root);  // nothing cached between cases
    Write("Anims/Bad.json", c.json);
    EXPECT_EQ(fresh.Load<engine::AnimationClip>("Anims/Bad"), nullptr);
    // Compares the whole message, so a change of wording, pointer or file prefix in the loader
    // must be made in the table too.
    EXPECT_EQ(fresh.lastError(), std::string("Anims/Bad.json: ") + c.error);
  }
}

TEST_F(AnimationContentTest, ControllerProblemsNameTheFileAndPointer) {
  // The valid base refers to this clip, so it has to load; otherwise cases would fail over the
  // clip and not over the piece they change.
  WritePoseClip("Anims/Idle", {{"Hips", 0}});
  // Serves twice: as the clip the last case fails to load, and as the one problem CheckAll must
  // find at the end.
  Write("Anims/Broken.json", R"({"kind": "AnimationClip", "length": -1})");
  // A valid controller is this one with one piece changed.
  auto controller = [](const std::string& parameters, const std::string& states, const std::string& transitions) {
    // Each argument is the inside of a JSON array, with entries separated by commas and no
    // brackets; an empty string leaves the array empty.
    return R"({"kind": "AnimatorController", "parameters": [)" + parameters +
           R"(], "layers": [{"name": "Base", "states": [)" + states + R"(], "transitions": [)" + transitions + "]}]}";
  };
  // Moving has index 0 and Speed index 1, so a parameter appended by a case is reported under
  // /parameters/2.
  const std::string params = R"({"name": "Moving", "type": "bool"}, {"name": "Speed", "type": "float"})";
  // Idle plays a clip and Run names a slot, so the base covers both kinds of state. A state
  // appended by a case gets index 2.
  const std::string states = R"({"name": "Idle", "clip": "Anims/Idle"}, {"name": "Run", "slot": "RunLegs"})";
  const std::string moving = R"({"parameter": "Moving", "mode": "true"})";
  // The extra text lands inside the transition object after its conditions, so it must begin with
  // a comma. Empty conditions with no extra give a transition that has neither a condition nor an
  // exit time.
  auto from = [](const std::string& conditions, const std::string& extra = "") {
    return R"({"from": "Idle", "to": "Run", "conditions": [)" + conditions + "]" + extra + "}";
  };
  // Holds strings, not pointers as BadFile does, because most of the JSON is joined together at
  // run time.
  struct Case {
    std::string json;
    std::string error;
  };
  // Each case departs from the base in one place, so a single message is expected. The transitions
  // to "Fly" and from "Walk" carry an exit time so that the rule asking for a condition or exit
  // time is met and only the state name is wrong. The speedParameter case names Moving, which
  // exists but is a bool, so it shows that the type is checked as well as the name. The weight,
  // mask and defaultState cases write out their own file because the helper has no place for layer
  // keys.
  const Case cases[] = {
      {R"({"kind": "AnimatorController"})", "(file): missing \"layers\""},
      {R"({"kind": "AnimatorController", "layers": []})", "/layers: a controller needs at least one layer"},
      {controller(R"({"name": "Moving", "type": "string"})", states, ""),
       "/parameters/0/type: unknown parameter type \"string\" (bool, float, int or trigger)"},
      {controller(params + R"(, {"name": "Moving", "type": "float"})", states, ""),
       "/parameters/2/name: a second parameter named \"Moving\""},
      {controller(R"({"name": "Jump", "type": "trigger", "default": true})", states, ""),
       "/parameters/0/default: a trigger has no default (it starts unset)"},
      {controller(params, R"({"name": "Idle", "clip": "Anims/Idle", "slot": "Attack"})", ""),
       "/layers/0/states/0: a state plays a \"clip\" or a \"slot\", not both"},
      {controller(params, states + R"(, {"name": "Idle"})", ""),
       "/layers/0/states/2/name: a second state named \"Idle\" in this layer"},
      {controller(params, R"({"name": "Run", "clip": "Anims/Idle", "speedParameter": "Moving"})", ""),
       "/layers/0/states/0/speedParameter: no float parameter named \"Moving\""},
      {controller(params, states, R"({"from": "Idle", "to": "Fly", "exitTime": 1})"),
       "/layers/0/transitions/0/to: no state named \"Fly\" in this layer"},
      {controller(params, states, R"({"from": "Walk", "to": "Run", "exitTime": 1})"),
       "/layers/0/transitions/0/from: no state named \"Walk\" in this layer (\"*\" means any state)"},
      {controller(params, states, from("")),
       "/layers/0/transitions/0: a transition needs a condition or an exit time (it would fire on every frame)"},
      {controller(params, states, from(R"({"parameter": "Flying", "mode": "true"})")),
       "/layers/0/transitions/0/conditions/0/parameter: no parameter named \"Flying\""},
      {controller(params, states, from(R"({"parameter": "Moving", "mode": "greater", "value": 1})")),
       "/layers/0/transitions/0/conditions/0/mode: mode \"greater\" does not fit the bool parameter \"Moving\" "
       "(use \"true\", \"false\")"},
      {controller(params, states, from(R"({"parameter": "Speed", "mode": "greater"})")),
       "/layers/0/transitions/0/conditions/0: missing \"value\""},
      {controller(params, states, from(moving, R"(, "duration": -0.1)")),
       "/layers/0/transitions/0/duration: the duration must be >= 0 seconds"},
      {controller(params, states, from(moving, R"(, "canTransitionToSelf": true)")),
       "/layers/0/transitions/0/canTransitionToSelf: only a transition from \"*\" takes \"canTransitionToSelf\""},
      {R"({"kind": "AnimatorController", "layers": [{"name": "Base", "weight": 2, "states": [{"name": "A"}]}]})",
       "/layers/0/weight: the weight must lie in [0, 1]"},
      {R"({"kind": "AnimatorController", "layers": [{"name": "Base", "mask": [], "states": [{"name": "A"}]}]})",
       "/layers/0/mask: a mask lists at least one bone (leave it out for every bone)"},
      {R"({"kind": "AnimatorController", "layers": [{"name": "Base", "defaultState": "B", "states": [{"name": "A"}]}]})",
       "/layers/0/defaultState: no state named \"B\" in this layer"},
      {controller(params, R"({"name": "Idle", "clip": 3})", ""),
       "/layers/0/states/0/clip: expected a clip path: \"Folder/Name\" or {\"asset\": \"Folder/Name\"}"},
      // A clip that cannot load: the controller's pointer, then the clip's own file, pointer and problem.
      {controller(params, R"({"name": "Idle", "clip": {"asset": "Anims/Broken"}})", ""),
       "/layers/0/states/0/clip: cannot load the clip \"Anims/Broken\" (Anims/Broken.json: /length: the length "
       "must be greater than 0 seconds)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    engine::Resources fresh(root);
    Write("Anims/Bad.json", c.json);
    EXPECT_EQ(fresh.Load<engine::AnimatorController>("Anims/Bad"), nullptr);
    EXPECT_EQ(fresh.lastError(), "Anims/Bad.json: " + c.error);
  }

  // The valid base loads, and --check-content finds the animation kinds by their "kind".
  Write("Anims/Bad.json", controller(params, states, from(moving)));
  // The valid controller has just replaced the last broken case under the same path, and a new
  // Resources has no earlier result for it.
  engine::Resources fresh(root);
  auto problems = fresh.CheckAll();
  // The folder holds Idle, Broken and Bad, so exactly one problem also proves that Idle and the
  // valid controller were accepted.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0].what(), HasSubstr("Anims/Broken.json: /length"));
  auto good = fresh.Load<engine::AnimatorController>("Anims/Bad");
  ASSERT_TRUE(good);
  // Only Run names a slot; Idle plays its clip directly and adds nothing to the list.
  EXPECT_EQ(good->slots, std::vector<std::string>{"RunLegs"});
}

}  // namespace
