// AudioSystem and AudioListener: the scene's listener follows its object, the global volume, a
// scene that never opened a device, and opening one after sources exist.

#include <AL/al.h>
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "tests/engine/audio/AudioSceneTest.h"

namespace {

using audio_test::AudioSceneTest;
using engine::AudioListener;
using engine::AudioMode;
using engine::AudioSource;
using engine::AudioSystem;
using engine::GameObject;
using engine::PlaybackState;

// Checks the audio state that belongs to a scene or to the process rather than to one source. The
// listener tests change objects and components, then read the outcome from the device's listener
// and, where OpenAL runs, from AL itself. The other two suites do without the shared fixture,
// because it opens a device in SetUp and they need sources that exist before any Open: one stays
// on the silent device, the other opens one later and looks at what was carried over.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

/// The global volume belongs to the process: put it back for the next test.
struct VolumeRestorer {
  // Runs when the test's scope ends, also when a failed ASSERT leaves it early.
  ~VolumeRestorer() { AudioListener::SetVolume(1.0f); }
};

class AudioListenerTest : public AudioSceneTest {};
INSTANTIATE_TEST_SUITE_P(Modes, AudioListenerTest, testing::Values(AudioMode::None, AudioMode::Null),
                         audio_test::ModeName);

TEST_P(AudioListenerTest, TheLatestEnabledListenerFollowsItsObject) {
  // On a child of the fighter, so that world and local values differ.
  GameObject* fighter = scene_.CreateGameObject("Fighter");
  fighter->transform().SetPosition({1.0f, 0.0f, 2.0f});
  fighter->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});  // heading 90: faces +X
  GameObject* head = scene_.CreateGameObject("Head");
  head->transform().SetParent(&fighter->transform(), false);
  // The offset is pure height, so the heading does not shift it: with the fighter at (-4, 0, 6)
  // the head must be at (-4, 0.5, 6).
  head->transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
  auto* ears = head->AddComponent<AudioListener>();
  // No frame has run yet; adding the component is enough to make it the active listener.
  EXPECT_TRUE(ears->isActiveListener());
  EXPECT_EQ(system_->activeListener(), ears);

  fighter->transform().SetPosition({-4.0f, 0.0f, 6.0f});
  Frame();
  // A reference, not a copy, so that the later checks read the device's current values.
  const engine::SoundListener& device = system_->device().listener();
  ExpectNear(device.position(), {-4.0f, 0.5f, 6.0f}, "position");
  // The head inherits the fighter's heading, which turns +Z to +X. Its own local rotation would
  // give (0, 0, 1).
  ExpectNear(device.forward(), {1.0f, 0.0f, 0.0f}, "forward");
  ExpectNear(device.up(), {0.0f, 1.0f, 0.0f}, "up");
  if (system_->device().hasOpenAL()) {
    ALfloat p[3];
    alGetListenerfv(AL_POSITION, p);
    ExpectNear({p[0], p[1], p[2]}, {-4.0f, 0.5f, 6.0f}, "the AL listener");
  }

  // A second listener takes over while enabled; the first returns when it goes.
  GameObject* camera = scene_.CreateGameObject("Camera");
  camera->transform().SetPosition({0.0f, 10.0f, -8.0f});
  auto* cameraEars = camera->AddComponent<AudioListener>();
  Frame();
  EXPECT_EQ(system_->activeListener(), cameraEars);
  EXPECT_FALSE(ears->isActiveListener());
  ExpectNear(device.position(), {0.0f, 10.0f, -8.0f}, "the newer listener");

  cameraEars->SetEnabled(false);
  Frame();
  EXPECT_EQ(system_->activeListener(), ears);
  ExpectNear(device.position(), {-4.0f, 0.5f, 6.0f}, "back to the fighter");

  ears->SetEnabled(false);
  // No frame runs between here and the destruction below, yet the last check expects the camera's
  // position and not the (-4, 0.5, 6) seen before. Enabling therefore has to pass the position on
  // by itself.
  cameraEars->SetEnabled(true);  // enabled again: the latest once more
  EXPECT_EQ(system_->activeListener(), cameraEars);
  engine::DestroyImmediate(camera);
  EXPECT_EQ(system_->activeListener(), nullptr);
  // The fighter's listener is still disabled, so this move must not reach the device.
  fighter->transform().SetPosition({9.0f, 9.0f, 9.0f});
  Frame();
  ExpectNear(device.position(), {0.0f, 10.0f, -8.0f}, "with no listener the device's stays put");
}

TEST_P(AudioListenerTest, GlobalVolumeIsClampedAndOutlivesTheDevice) {
  VolumeRestorer restore;
  AudioListener::SetVolume(0.25f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
  EXPECT_FLOAT_EQ(system_->device().listener().masterVolume(), 0.25f) << "at once on the active scene";
  if (system_->device().hasOpenAL()) {
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);
  }
  // NaN leaves the earlier 0.25 in place, whereas 4 is a usable number out of range and becomes 1.
  AudioListener::SetVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
  AudioListener::SetVolume(4.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);

  AudioListener::SetVolume(0.5f);
  // The scene keeps its system, so `system_` stays valid, while the new device has to take 0.5
  // from the global value.
  AudioSystem::Open(scene_, GetParam());  // a new device
  EXPECT_FLOAT_EQ(system_->device().listener().masterVolume(), 0.5f);
  {
    engine::Scene other;  // a scene made later starts at the global volume too
    // Of gives a scene its system without Open being called, and that silent device has to start
    // at 0.5 as well.
    EXPECT_FLOAT_EQ(AudioSystem::Of(other).device().listener().masterVolume(), 0.5f);
  }
}

// [SECTION] A scene that never opened a device

TEST(AudioSystem, SourcesInASceneWithoutAnOpenedSystemWorkSilently) {
  engine::RegisterEngineTypes();
  engine::Scene scene;
  EXPECT_EQ(scene.GetSystem<AudioSystem>(), nullptr);
  auto clip = std::const_pointer_cast<engine::AudioClip>(audio_test::ToneClip("Blip", 0.2f));

  auto* source = scene.CreateGameObject("Speaker")->AddComponent<AudioSource>();
  source->SetClip(clip);
  source->Play();
  auto* system = scene.GetSystem<AudioSystem>();
  ASSERT_NE(system, nullptr) << "the first source adds the system";
  EXPECT_FALSE(system->opened());
  EXPECT_EQ(system->device().mode(), AudioMode::None);
  EXPECT_FALSE(system->device().hasOpenAL());

  EXPECT_TRUE(source->isPlaying());
  scene.Tick(0.1f);
  EXPECT_NEAR(source->time(), 0.1f, 1e-4f) << "the playhead runs with the frames";
  source->Pause();
  scene.Tick(0.1f);
  EXPECT_EQ(source->voice()->state(), PlaybackState::Paused);
  source->UnPause();
  // The clip lasts 0.2 s. It was paused at 0.1, the paused frame did not count, and 0.15 more
  // would reach 0.25, past the end.
  scene.Tick(0.15f);
  EXPECT_FALSE(source->isPlaying()) << "and the clip ends";

  scene.CreateGameObject("Ears")->AddComponent<AudioListener>();
  EXPECT_NE(system->activeListener(), nullptr);
}

// [SECTION] Opening after sources exist

class AudioReopenTest : public testing::TestWithParam<AudioMode> {};
INSTANTIATE_TEST_SUITE_P(Modes, AudioReopenTest, testing::Values(AudioMode::None, AudioMode::Null),
                         audio_test::ModeName);

TEST_P(AudioReopenTest, OpeningLaterCarriesTheSourcesOver) {
  engine::RegisterEngineTypes();
  auto clip = std::const_pointer_cast<engine::AudioClip>(audio_test::ToneClip("Long", 4.0f));
  engine::Scene scene;
  auto make = [&](const char* name) {
    auto* source = scene.CreateGameObject(name)->AddComponent<AudioSource>();
    // Off, so that a sound on `idle` after opening could not be put down to play-on-awake.
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    source->SetVolume(0.3f);
    return source;
  };
  AudioSource* music = make("Music");
  AudioSource* paused = make("Paused");
  AudioSource* idle = make("Idle");
  // One source loops and the others do not, so the loop check at the end sees both values.
  music->SetLoop(true);
  music->Play();
  paused->Play();
  // Time is simulated here in both test modes, so the two running playheads stand at 0.5 s
  // afterwards.
  scene.Tick(0.5f);  // on the silent device Of made
  paused->Pause();
  const float pausedAt = paused->time();

  AudioSystem& system = AudioSystem::Open(scene, GetParam());
  EXPECT_TRUE(system.opened());
  EXPECT_EQ(system.device().mode(), GetParam());
  EXPECT_EQ(system.device().hasOpenAL(), GetParam() == AudioMode::Null);
  EXPECT_EQ(system.device().stats().voices, 3) << "every source has a voice on the new device";
  EXPECT_TRUE(music->isPlaying());
  // Under Null the mixer runs on in real time between Open and this read, hence the margin of 0.05
  // s.
  EXPECT_NEAR(music->time(), 0.5f, 0.05f) << "goes on from where it was";
  EXPECT_EQ(paused->voice()->state(), PlaybackState::Paused);
  EXPECT_NEAR(paused->time(), pausedAt, 0.05f);
  EXPECT_FALSE(idle->isPlaying());
  for (AudioSource* s : {music, paused, idle}) {
    EXPECT_TRUE(s->voice()->hasDevice());
    EXPECT_FLOAT_EQ(s->voice()->volume(), 0.3f);
    EXPECT_TRUE(s->voice()->loop() == s->loop());
  }
  // The move to a new device must neither drop a source from the list nor add one twice.
  EXPECT_EQ(system.GetSources().size(), 3u);
}

}  // namespace
