// [Particles][Content] A ParticleSystem described in a template file: every setting loads by name,
// ranges and colours take both their forms, and mistakes name the file, pointer and problem.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/particles/ParticleSystem.h"

namespace particles_test {
namespace {

namespace fs = std::filesystem;
using engine::ParticleSystem;

// Gives each test its own content folder on disk, named after the process and the test so that
// tests running side by side do not share files. Tests write a template with WriteEffect and then
// open a Resources on root.
class ParticleContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must run before a template is loaded, so that the type name "ParticleSystem" in the file can
    // be resolved. It runs again for each test in the process.
    engine::RegisterEngineTypes();
    root = fs::temp_directory_path() / ("brawl-particles-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left; a missing folder is no error.
    // A parameterised test's name contains a slash, which nests its root one level deeper, and
    // create_directories makes the parents as well.
    fs::remove_all(root);
    fs::create_directories(root / "Effects");
  }
  void TearDown() override { fs::remove_all(root); }

  // Pastes both strings into the JSON unescaped, so `fields` must be a whole object, or
  // deliberately wrong. The system is component 0 of the root, which is where the pointers in the
  // expected messages come from. The temporary stream closes at the end of the statement, so the
  // file is complete before it is read.
  void WriteEffect(const std::string& name, const std::string& fields) {
    std::ofstream(root / "Effects" / (name + ".json"))
        << R"({"kind": "Template", "root": {"name": ")" << name
        << R"(", "components": [{"type": "ParticleSystem", "fields": )" << fields << "}]}}";
  }

  fs::path root;
  engine::Scene scene;
};

TEST_F(ParticleContent, EverySettingLoadsByName) {
  WriteEffect("Dust", R"({
    "duration": 0.5, "looping": false, "playOnAwake": false, "startDelay": 0.1,
    "startLifetime": [0.4, 0.8], "startSpeed": 2, "startSize": [0.1, 0.3],
    "startColor": {"min": "#ff0000", "max": [0, 0, 1, 0.5]}, "startRotation": [0, 360],
    "gravityModifier": 0.2, "simulationSpace": "World", "maxParticles": 40,
    "emission": {"rateOverTime": 0, "rateOverDistance": 3, "bursts": [{"time": 0, "count": 12}]},
    "shape": {"shape": "Hemisphere", "radius": 0.3},
    "colorOverLifetime": {"enabled": true, "end": "#ffffff00"},
    "sizeOverLifetime": {"enabled": true, "start": 0.5, "end": 2},
    "collision": {"enabled": true, "collidesWith": 256, "bounce": 0.2, "lifetimeLoss": 0.5,
                  "sendCollisionMessages": true},
    "renderer": {"blend": "Additive", "shape": "Disc"}})");
  engine::Resources resources(root);
  const ParticleSystem* fx = resources.LoadTemplateComponent<ParticleSystem>("Effects/Dust");
  // Stops here on a failed load, because the checks below dereference the pointer; the message
  // then shows why loading failed.
  ASSERT_NE(fx, nullptr) << resources.lastError();
  EXPECT_FLOAT_EQ(fx->duration, 0.5f);
  EXPECT_FALSE(fx->looping);
  EXPECT_FALSE(fx->playOnAwake);
  EXPECT_FLOAT_EQ(fx->startDelay, 0.1f);
  // The two forms of a range: [0.4, 0.8] gives its two ends, and the plain number 2 for the speed
  // equals a range built from one value.
  EXPECT_EQ(fx->startLifetime, engine::ParticleRange(0.4f, 0.8f));
  EXPECT_EQ(fx->startSpeed, engine::ParticleRange(2.0f));
  // Six hex digits leave alpha at 1, while the array for max carries its own alpha of 0.5. The
  // eight digits of "#ffffff00" further down set alpha to 0.
  EXPECT_EQ(fx->startColor.min, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(fx->startColor.max, engine::Color(0, 0, 1, 0.5f));
  EXPECT_EQ(fx->startRotation, engine::ParticleRange(0.0f, 360.0f));
  EXPECT_FLOAT_EQ(fx->gravityModifier, 0.2f);
  EXPECT_EQ(fx->simulationSpace, engine::ParticleSimulationSpace::World);
  EXPECT_EQ(fx->maxParticles, 40);
  EXPECT_FLOAT_EQ(fx->emission.rateOverDistance, 3.0f);
  ASSERT_EQ(fx->emission.bursts.size(), 1u);
  EXPECT_EQ(fx->emission.bursts[0].count, 12);
  EXPECT_EQ(fx->shape.shape, engine::ParticleShapeType::Hemisphere);
  EXPECT_FLOAT_EQ(fx->shape.radius, 0.3f);
  EXPECT_FLOAT_EQ(fx->shape.angle, 25.0f) << "unset fields keep their defaults";
  EXPECT_TRUE(fx->colorOverLifetime.enabled);
  EXPECT_EQ(fx->colorOverLifetime.end, engine::Color(1, 1, 1, 0));
  EXPECT_FLOAT_EQ(fx->sizeOverLifetime.end, 2.0f);
  EXPECT_EQ(fx->collision.collidesWith, 256);
  EXPECT_TRUE(fx->collision.sendCollisionMessages);
  EXPECT_FLOAT_EQ(fx->collision.lifetimeLoss, 0.5f);
  EXPECT_EQ(fx->renderer.blend, engine::ParticleBlend::Additive);
  EXPECT_EQ(fx->renderer.shape, engine::ParticleShape::Disc);
}

struct BrokenCase {
  const char* fields;
  // Looked for as a part of the message, so a row may give just the end of the pointer.
  const char* expected;
};

class BrokenParticleContent : public ParticleContent, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenParticleContent, NamesFilePointerAndProblem) {
  WriteEffect("Bad", GetParam().fields);
  engine::Resources resources(root);
  // Checks the whole folder. It is new for each case and holds only Bad.json, so the single
  // problem must come from that file, and one mistake must not cause a second report.
  const auto problems = resources.CheckAll();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0].what(), ::testing::HasSubstr(GetParam().expected));
}

// The rows cover a list of the wrong length, half of a colour pair, an extra key, an unknown enum
// value and a misspelt key inside an array element, whose index appears in the pointer. The
// spelling "cuont" is intended: corrected, the file would have nothing to report.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenParticleContent,
    ::testing::Values(
        BrokenCase{R"({"startSize": [1, 2, 3]})",
                   "Effects/Bad.json: /root/components/0/fields/startSize: expected a number or [min, max]"},
        BrokenCase{R"({"startColor": {"min": "#ff0000"}})",
                   "/fields/startColor: a random colour needs both \"min\" and \"max\""},
        BrokenCase{R"({"startColor": {"min": "#ff0000", "max": "#00ff00", "mid": "#000000"}})",
                   "/fields/startColor/mid: unknown field \"mid\""},
        BrokenCase{R"({"shape": {"shape": "Pyramid"}})", "/fields/shape/shape: unknown value \"Pyramid\""},
        BrokenCase{R"({"emission": {"bursts": [{"time": 0, "cuont": 3}]}})",
                   "/fields/emission/bursts/0/cuont: unknown field \"cuont\""}));

}  // namespace
}  // namespace particles_test
