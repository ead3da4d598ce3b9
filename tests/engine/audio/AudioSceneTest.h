#pragma once
// The fixture of the component tests: a scene whose AudioSystem was opened in the test's mode —
// None (no OpenAL, simulated playheads) or Null (OpenAL Soft's null backend, mixed in real time) —
// with frames that let the matching amount of real time pass.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/EngineTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/OpenALErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace audio_test {

inline std::string ModeName(const testing::TestParamInfo<engine::AudioMode>& p) {
  return p.param == engine::AudioMode::None ? "None" : "Null";
}

class AudioSceneTest : public testing::TestWithParam<engine::AudioMode> {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::RegisterEngineTypes();
    system_ = &engine::AudioSystem::Open(scene_, GetParam());
    ASSERT_EQ(device().hasOpenAL(), GetParam() == engine::AudioMode::Null) << "the null backend did not open";
    alErrorsBefore_ = engine::OpenALErrors::count();
  }
  void TearDown() override { EXPECT_EQ(engine::OpenALErrors::count(), alErrorsBefore_); }

  bool Simulated() const { return GetParam() == engine::AudioMode::None; }
  engine::AudioDevice& device() { return system_->device(); }

  /// One frame of `seconds`; with OpenAL the same real time passes first, so its mixer keeps up.
  void Frame(float seconds = kFrame) {
    if (!Simulated()) std::this_thread::sleep_for(std::chrono::duration<float>(seconds));
    scene_.Tick(seconds);
  }
  /// Runs frames of 10 ms until `done` holds; false after `limitSeconds`.
  bool FramesUntil(const std::function<bool()>& done, float limitSeconds = 3.0f) {
    for (float waited = 0.0f; waited < limitSeconds; waited += 0.01f) {
      if (done()) return true;
      Frame(0.01f);
    }
    return done();
  }

  /// A source on a new root object, with `clip` and play-on-awake off.
  engine::AudioSource* MakeSource(const std::string& name, std::shared_ptr<engine::AudioClip> clip) {
    engine::GameObject* object = scene_.CreateGameObject(name);
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(std::move(clip));
    return source;
  }

  // Clips outlive the scene (declared first): a voice may hold them until the scene goes.
  std::shared_ptr<engine::AudioClip> long_ = Mutable(ToneClip("Long", 4.0f));
  std::shared_ptr<engine::AudioClip> blip_ = Mutable(ToneClip("Blip", 0.05f));
  engine::Scene scene_;
  engine::AudioSystem* system_ = nullptr;
  int alErrorsBefore_ = 0;

 private:
  // Clips are immutable once made; the asset field type is non-const like every asset field.
  static std::shared_ptr<engine::AudioClip> Mutable(std::shared_ptr<const engine::AudioClip> clip) {
    return std::const_pointer_cast<engine::AudioClip>(std::move(clip));
  }
};

}  // namespace audio_test
