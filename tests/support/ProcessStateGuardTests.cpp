// The process-state guard puts every registered piece of process-wide state back, and reports what
// it cannot put back.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/content/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/storage/Preferences.h"
#include "tests/support/ProcessStateGuard.h"

namespace {

int gClassWideValue = 3;  // stands for a game's class-wide value, such as the shared fighter speed

// The inner lambda holds its own copy of the value, so the restore still works after the outer one
// has returned.
const test_support::ProcessStateRegistrar kClassWideValue("class-wide value", [] {
  const int saved = gClassWideValue;
  return [saved] {
    gClassWideValue = saved;
    return std::string();
  };
});

// Records the state, takes a snapshot, changes every piece, then restores and compares. What is
// set above the snapshot must come back; what is set below it must vanish.
TEST(ProcessStateGuardTest, EveryPieceComesBackAsItWas) {
  engine::Scene before;
  const int width = engine::Screen::width(), height = engine::Screen::height();
  // Peeks at the next number: draws it, then rewinds the generator. After the restore, the first
  // draw must give this same number.
  const uint32_t nextRandom = [] {
    const engine::Random::State state = engine::Random::state();
    const uint32_t next = engine::Random::Next();
    engine::Random::SetState(state);
    return next;
  }();
  engine::Preferences::Store().SetInt("kept", 7);
  const float volume = engine::AudioListener::volume();
  const std::string layer20 = engine::Layers::LayerToName(20);
  // The process id keeps test processes running at the same time from sharing one file.
  const std::filesystem::path traceFile =
      std::filesystem::temp_directory_path() / ("brawl-guard-trace-" + std::to_string(::getpid()) + ".jsonl");

  // Taking the snapshot already changes something: it moves the preferences store aside and leaves
  // an empty one, so "kept" is missing until the restore.
  test_support::ProcessStateSnapshot snapshot;
  auto during = std::make_unique<engine::Scene>();  // made and destroyed by the test: fine
  auto leaked = std::make_unique<engine::Scene>();  // still alive at the restore: reported
  during->SetActive();
  during.reset();
  engine::Screen::SetSize(111, 222);
  engine::Random::InitState(12345);
  engine::Random::Next();
  ASSERT_TRUE(engine::Trace::Open(traceFile.string()));
  EXPECT_FALSE(engine::Preferences::Store().HasKey("kept")) << "the test starts with a fresh store";
  engine::Preferences::Store().SetInt("leaked", 1);
  // Picks a value that is sure to differ from the current one: a volume of 1 becomes 0.1, and 0.3
  // becomes 0.9.
  engine::AudioListener::SetVolume(volume > 0.5f ? 0.1f : 0.9f);
  engine::Layers::Define(20, "Temporary");
  gClassWideValue = 99;
  // Confirms that `before` is not on top yet, so finding it there after the restore proves that
  // the restore moved it.
  ASSERT_EQ(engine::Scene::ActiveOrNull(), leaked.get());

  // The restore reports the leaked scene and puts `before` back on top.
  const std::vector<std::string> problems = snapshot.Restore();
  // Only the scene is reported. The event log opened by the test is simply closed, since the
  // restore can undo that itself.
  ASSERT_EQ(problems.size(), 1u);
  // `rfind` with position 0 matches only at the start of the string, so this checks the prefix and
  // leaves the advice at the end of the message free to change.
  EXPECT_EQ(problems[0].rfind("scenes: 1 scene(s) made by the test are still alive", 0), 0u) << problems[0];
  EXPECT_EQ(engine::Scene::ActiveOrNull(), &before);
  EXPECT_EQ(engine::Screen::width(), width);
  EXPECT_EQ(engine::Screen::height(), height);
  EXPECT_EQ(engine::Random::Next(), nextRandom);
  EXPECT_FALSE(engine::Trace::enabled());
  EXPECT_EQ(engine::Preferences::Store().GetInt("kept"), 7);
  EXPECT_FALSE(engine::Preferences::Store().HasKey("leaked"));
  EXPECT_EQ(engine::AudioListener::volume(), volume);
  EXPECT_EQ(engine::Layers::LayerToName(20), layer20);
  EXPECT_EQ(gClassWideValue, 3);
  leaked.reset();
  std::filesystem::remove(traceFile);
}

// Needs no Resources to be current at the start. Had there been one, the restore would make it
// current again and report nothing; with none to return to, it can only report the one left alive.
TEST(ProcessStateGuardTest, ACurrentResourcesLeftAliveIsReported) {
  test_support::ProcessStateSnapshot snapshot;
  auto resources = std::make_unique<engine::Resources>(std::filesystem::temp_directory_path());
  resources->MakeCurrent();
  const std::vector<std::string> problems = snapshot.Restore();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("current Resources:", 0), 0u) << problems[0];
  resources.reset();
  EXPECT_TRUE(test_support::ProcessStateSnapshot().Restore().empty()) << "nothing left once it is gone";
}

}  // namespace
