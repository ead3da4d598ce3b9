// AudioSource in a scene, on device-less runs (modes None and Null): its fields and the voice they
// reach, playback states, overlays, following its object, disabling, destruction, copies and
// content files.

#include <AL/al.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/audio/AudioVoice.h"
#include "engine/content/Resources.h"
#include "engine/core/Instantiate.h"
#include "engine/core/MathConventions.h"
#include "engine/core/Transform.h"
#include "tests/engine/audio/AudioSceneTest.h"

namespace {

using audio_test::AudioSceneTest;
using engine::AudioSource;
using engine::AudioVoice;
using engine::GameObject;
using engine::PlaybackState;
using engine::SpatialMode;

// Changes sources through their component interface and compares three views of the result: what
// the source reports, what its voice holds and what the device counts. Tests build sources with
// MakeSource, let time pass with Frame or FramesUntil, and look again; a check with no frame in
// between demands that the change arrives at once. Device counts cover the whole scene, so they
// depend on what the same test made or destroyed before. The content suite at the end adds a
// temporary folder with a WAV file and JSON templates, and goes through Resources and Instantiate.
class AudioSourceTest : public AudioSceneTest {};
INSTANTIATE_TEST_SUITE_P(Modes, AudioSourceTest, testing::Values(engine::AudioMode::None, engine::AudioMode::Null),
                         audio_test::ModeName);

// Compares by component with an absolute tolerance of 1e-4, which leaves room for the rounding of
// a 90 degree turn. `what` goes into the message because the line gtest reports lies in this
// helper, not in the calling test.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// [SECTION] Fields

TEST_P(AudioSourceTest, FieldsReadBackClampedAndReachThePlayingVoice) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Member function pointers fit these std::function fields because the object is passed as the
  // first argument. `expected` serves both getters: a limit has to show in the stored field as
  // well as in the voice. The NaN row expects 1, the volume a fresh source starts with.
  const struct {
    const char* what;
    std::function<void(AudioSource&, float)> set;
    std::function<float(const AudioSource&)> get;
    std::function<float(const AudioVoice&)> voiceValue;
    float input;
    float expected;
  } cases[] = {
      {"volume", &AudioSource::SetVolume, &AudioSource::volume, &AudioVoice::volume, 0.3f, 0.3f},
      {"volume above 1", &AudioSource::SetVolume, &AudioSource::volume, &AudioVoice::volume, 1.7f, 1.0f},
      {"negative volume", &AudioSource::SetVolume, &AudioSource::volume, &AudioVoice::volume, -1.0f, 0.0f},
      {"NaN volume is ignored", &AudioSource::SetVolume, &AudioSource::volume, &AudioVoice::volume, nan, 1.0f},
      {"pitch", &AudioSource::SetPitch, &AudioSource::pitch, &AudioVoice::pitch, 1.5f, 1.5f},
      {"zero pitch", &AudioSource::SetPitch, &AudioSource::pitch, &AudioVoice::pitch, 0.0f, AudioVoice::kMinPitch},
      {"huge pitch", &AudioSource::SetPitch, &AudioSource::pitch, &AudioVoice::pitch, 50.0f, AudioVoice::kMaxPitch},
      {"max distance", &AudioSource::SetMaxDistance, &AudioSource::maxDistance, &AudioVoice::maxDistance, 15.0f, 15.0f},
      {"max distance inside the full-volume radius", &AudioSource::SetMaxDistance, &AudioSource::maxDistance,
       &AudioVoice::maxDistance, 0.2f, AudioVoice::kMinMaxDistance},
  };
  // A new source per row keeps the rows apart; on a shared one the NaN row would find the 0 left
  // by the row before it. Play comes before the setter, so the value has to reach a sound that is
  // already running.
  for (const auto& c : cases) {
    AudioSource* source = MakeSource(c.what, long_);
    source->Play();
    c.set(*source, c.input);
    EXPECT_FLOAT_EQ(c.get(*source), c.expected) << c.what;
    ASSERT_NE(source->voice(), nullptr);
    EXPECT_FLOAT_EQ(c.voiceValue(*source->voice()), c.expected) << c.what;
    EXPECT_TRUE(source->isPlaying()) << c.what;
  }

  // spatialBlend picks flat or positional; OpenAL has nothing in between.
  const struct {
    // The switch lies just above the middle: 0.5 is still flat, 0.51 is positional. Values out of
    // range are clamped first, so 3 becomes 1 and -2 becomes 0.
    float blend, expected;
    SpatialMode mode;
  } blends[] = {{0.0f, 0.0f, SpatialMode::Flat},         {0.5f, 0.5f, SpatialMode::Flat},
                {0.51f, 0.51f, SpatialMode::Positional}, {1.0f, 1.0f, SpatialMode::Positional},
                {3.0f, 1.0f, SpatialMode::Positional},   {-2.0f, 0.0f, SpatialMode::Flat}};
  // One source goes through the whole table, so the mode has to change on a playing voice in both
  // directions: to positional between 0.5 and 0.51, and back to flat between 3 and -2.
  AudioSource* source = MakeSource("Blend", long_);
  source->Play();
  for (const auto& b : blends) {
    source->SetSpatialBlend(b.blend);
    EXPECT_FLOAT_EQ(source->spatialBlend(), b.expected) << b.blend;
    EXPECT_EQ(source->spatialMode(), b.mode) << b.blend;
    EXPECT_EQ(source->voice()->spatialMode(), b.mode) << b.blend;
  }

  source->SetLoop(true);
  EXPECT_TRUE(source->loop());
  EXPECT_TRUE(source->voice()->loop());

  // Mute silences the voice but keeps the volume for when it is lifted.
  source->SetVolume(0.6f);
  source->SetMute(true);
  // Set while muted, 0.8 has to be kept by the source without reaching the voice, which stays at
  // 0. Lifting the mute then gives 0.8, not the 0.6 that held when muting began.
  source->SetVolume(0.8f);
  EXPECT_TRUE(source->mute());
  EXPECT_FLOAT_EQ(source->volume(), 0.8f);
  EXPECT_FLOAT_EQ(source->voice()->volume(), 0.0f);
  EXPECT_TRUE(source->isPlaying()) << "a muted source plays on";
  source->SetMute(false);
  EXPECT_FLOAT_EQ(source->voice()->volume(), 0.8f);

  source->SetClip(blip_);  // a new clip stops the main sound
  EXPECT_EQ(source->voice()->clip(), blip_);
  EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceTest, TemplateSourcesStoreFieldsButHaveNoVoice) {
  audio_test::LogCapture log;
  auto tmpl = GameObject::CreateDetached("Speaker");
  auto* source = tmpl->AddComponent<AudioSource>();
  source->SetClip(long_);
  source->SetPitch(20.0f);
  // Neither call may have an effect here: the checks below want no voice on the source or the
  // device, and no warning in the log captured since the start of the test.
  source->Play();
  source->PlayOneShot(blip_);
  EXPECT_FLOAT_EQ(source->pitch(), AudioVoice::kMaxPitch) << "the voice's limits apply without a voice";
  EXPECT_EQ(source->voice(), nullptr);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device().stats().voices, 0);
  EXPECT_TRUE(log.Lines(spdlog::level::warn).empty()) << "templates are silent by design";
}

// [SECTION] Playback

TEST_P(AudioSourceTest, PlayPauseUnPauseStop) {
  AudioSource* source = MakeSource("Music", long_);
  EXPECT_NE(source->voice(), nullptr) << "the voice comes with the first enable";
  EXPECT_FALSE(source->isPlaying()) << "play-on-awake is off";

  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // Moves the playhead clear of zero first, because a pause at 0 could not be told from a stop by
  // its time.
  ASSERT_TRUE(FramesUntil([&] { return source->time() >= 0.1f; }));

  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->voice()->state(), PlaybackState::Paused);
  const float held = source->time();
  // A running sound would move on by about 0.1 s here, so a playhead that ignores the pause shows
  // clearly.
  Frame(0.1f);
  EXPECT_FLOAT_EQ(source->time(), held) << "a paused sound holds its place";

  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  // A lower bound is enough, as OpenAL's mixer may already have moved the sound on between the two
  // calls.
  EXPECT_GE(source->time(), held - 0.01f) << "UnPause goes on from where it was";

  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  EXPECT_EQ(device().stats().channelsInUse, 0);
  source->UnPause();
  EXPECT_FALSE(source->isPlaying()) << "nothing to resume after Stop";

  source->Play();
  source->SetTime(2.0f);
  EXPECT_NEAR(source->time(), 2.0f, 0.05f);
  // The sound is still playing near 2 s, so Play has to rewind it rather than let it carry on.
  source->Play();
  EXPECT_LT(source->time(), 0.1f) << "Play starts over";
}

// Simulated playheads only: OpenAL's mixer keeps its own time whatever the game's clock does.
TEST(AudioSource, SoundsRunOnTheRealClockThroughAPausedGame) {
  // A plain TEST with its own scene, since the mode is fixed to None and the fixture's suite would
  // run it under Null as well.
  engine::Scene scene;
  engine::AudioSystem::Open(scene, engine::AudioMode::None);
  auto* source = scene.CreateGameObject("Music")->AddComponent<AudioSource>();
  source->SetClip(std::const_pointer_cast<engine::AudioClip>(audio_test::ToneClip("Long", 4.0f)));
  source->Play();
  scene.clock().SetTimeScale(0.0f);
  constexpr float kFrame = 1.0f / 60.0f;
  // 30 frames of 1/60 s make 0.5 s. With a time scale of 0, a playhead fed with scaled time would
  // still read 0.
  for (int i = 0; i < 30; ++i) scene.Tick(kFrame);
  EXPECT_NEAR(source->time(), 30 * kFrame, 1e-3f);
}

TEST_P(AudioSourceTest, NonLoopingClipEndsLoopingOnePlaysOn) {
  AudioSource* once = MakeSource("Once", blip_);
  AudioSource* looped = MakeSource("Looped", blip_);
  looped->SetLoop(true);
  once->Play();
  looped->Play();
  ASSERT_TRUE(FramesUntil([&] { return !once->isPlaying(); }));
  // Another 0.15 s, three clip lengths, takes the looping sound past its end several times before
  // the check.
  Frame(blip_->length() * 3);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_EQ(device().stats().channelsInUse, 1) << "the ended sound gave its channel back";
}

TEST_P(AudioSourceTest, OneShotsOverlayWithoutStoppingTheMainSound) {
  AudioSource* source = MakeSource("Fighter", long_);
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(blip_);
  source->PlayOneShot(blip_, 0.5f);
  // This 4 s overlay is still running when the two 0.05 s blips end, so the count falls from 3 to
  // 1 and stays there long enough for the wait below to see it.
  source->PlayOneShot(long_);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->voice()->oneShotCount(), 3);
  EXPECT_EQ(device().stats().channelsInUse, 4);

  ASSERT_TRUE(FramesUntil([&] { return source->voice()->oneShotCount() == 1; }));
  EXPECT_TRUE(source->isPlaying()) << "overlays ending must not end the main sound";

  source->Stop();  // and Stop ends everything
  EXPECT_EQ(source->voice()->oneShotCount(), 0);
  EXPECT_EQ(device().stats().channelsInUse, 0);

  // An effect channel that never plays a main sound: overlays only.
  AudioSource* effects = MakeSource("Effects", nullptr);
  // The clip comes with the call, so a source that has none of its own can still play an overlay.
  // isPlaying speaks for the main sound alone and stays false.
  effects->PlayOneShot(blip_);
  EXPECT_FALSE(effects->isPlaying());
  EXPECT_EQ(effects->voice()->oneShotCount(), 1);
}

// [SECTION] Position

TEST_P(AudioSourceTest, PositionalSourceFollowsItsObject) {
  // As the sound manager does it: a channel object made at the root, then put at the local origin
  // of an emitter (here with an offset, under a turned emitter, to tell world from local).
  GameObject* emitter = scene_.CreateGameObject("Emitter");
  emitter->transform().SetPosition({3.0f, 0.0f, 4.0f});
  emitter->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  AudioSource* source = MakeSource("Channel", long_);
  source->transform().SetParent(&emitter->transform(), false);
  // The 90 degree turn maps local +Z to world +X, so the offset (0, 0, 2) becomes (2, 0, 0) and
  // the channel stands at (5, 0, 4). Taking the local position for the world one would give (0, 0,
  // 2).
  source->transform().SetLocalPosition({0.0f, 0.0f, 2.0f});
  source->SetMaxDistance(8.0f);
  source->SetSpatialBlend(1.0f);
  source->SetLoop(true);
  source->Play();
  ExpectNear(source->voice()->position(), {5.0f, 0.0f, 4.0f}, "Play takes the world position at once");

  emitter->transform().SetPosition({-2.0f, 1.0f, 5.0f});
  Frame();
  // The same offset again: (-2, 1, 5) plus (2, 0, 0) gives (0, 1, 5). The transform is checked by
  // itself first, so that an error in these figures does not look like an audio error.
  const glm::vec3 world = source->transform().position();
  ExpectNear(world, {0.0f, 1.0f, 5.0f}, "the test's own arithmetic");
  ExpectNear(source->voice()->position(), world, "after a frame");
  // Goes one step beyond what the voice reports and asks OpenAL itself. In mode None there is no
  // AL source to ask.
  if (device().hasOpenAL()) {
    ALfloat p[3];
    alGetSourcefv(source->voice()->mainSource(), AL_POSITION, p);
    ExpectNear({p[0], p[1], p[2]}, world, "the AL source");
  }

  // Overlays follow too, on a source whose main sound is stopped.
  source->Stop();
  // The long clip keeps the overlay alive across the frame; an overlay alone has to be enough for
  // the voice to go on following. With the emitter at (7, 0, 0) the channel should stand at (9, 0,
  // 0).
  source->PlayOneShot(long_);
  emitter->transform().SetPosition({7.0f, 0.0f, 0.0f});
  Frame();
  ExpectNear(source->voice()->position(), source->transform().position(), "while only an overlay plays");
}

// [SECTION] Lifecycle

TEST_P(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwake) {
  // Three switches with the same outcome for the source: its own flag, its object's, and its
  // parent's, which has to reach it down the hierarchy. With play-on-awake off and on that makes
  // six rounds.
  const struct {
    const char* what;
    std::function<void(AudioSource&, bool)> setEnabled;
  } ways[] = {
      {"component enabled", [](AudioSource& s, bool on) { s.SetEnabled(on); }},
      {"object active", [](AudioSource& s, bool on) { s.gameObject().SetActive(on); }},
      {"parent active", [](AudioSource& s, bool on) { s.gameObject().parent()->SetActive(on); }},
  };
  for (const auto& way : ways) {
    for (bool playOnAwake : {false, true}) {
      // Made anew in each round and destroyed at its end together with the source below it. No
      // sound is left behind, so the zero channel count in the next round speaks for that round's
      // source alone.
      GameObject* parent = scene_.CreateGameObject("Parent");
      AudioSource* source = MakeSource(way.what, long_);
      source->transform().SetParent(&parent->transform());
      source->SetPlayOnAwake(playOnAwake);
      source->Play();
      source->PlayOneShot(long_);
      ASSERT_TRUE(source->isPlaying()) << way.what;

      way.setEnabled(*source, false);
      EXPECT_FALSE(source->isPlaying()) << way.what;
      EXPECT_EQ(source->voice()->oneShotCount(), 0) << way.what;
      EXPECT_EQ(device().stats().channelsInUse, 0) << way.what;
      EXPECT_NE(source->voice(), nullptr) << way.what << ": the voice waits for the next enable";
      {
        // The block limits the capture to this one Play and then puts the logger back. Playing a
        // disabled source has to start nothing and log exactly one warning.
        audio_test::LogCapture log;
        source->Play();
        EXPECT_FALSE(source->isPlaying()) << way.what;
        EXPECT_EQ(log.Lines(spdlog::level::warn).size(), 1u) << way.what;
      }

      way.setEnabled(*source, true);
      // Sounds cut off by disabling do not resume. With play-on-awake off the source stays silent;
      // with it on, the flag starts the clip.
      EXPECT_EQ(source->isPlaying(), playOnAwake) << way.what << ", playOnAwake " << playOnAwake;
      engine::DestroyImmediate(parent);
    }
  }
}

TEST_P(AudioSourceTest, PlayOnAwakeWithoutAClipDoesNothing) {
  GameObject* object = scene_.CreateGameObject("Channel");
  // Not built with MakeSource, which would turn play-on-awake off. The source is enabled as it is
  // added, before a clip can be set, so an awake without a clip is an ordinary case.
  auto* source = object->AddComponent<AudioSource>();
  EXPECT_TRUE(source->playOnAwake()) << "on unless told";
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device().stats().channelsInUse, 0);
}

TEST_P(AudioSourceTest, DestroyingFreesTheVoiceAndItsChannels) {
  std::vector<AudioSource*> sources;
  GameObject* emitter = scene_.CreateGameObject("Emitter");
  for (int i = 0; i < 4; ++i) {
    sources.push_back(MakeSource("Source" + std::to_string(i), long_));
    sources.back()->SetLoop(true);
    sources.back()->Play();
    // Main sound and overlay take two channels per source, eight for the four. A voice that gave
    // back just one of its two would leave the final count above zero.
    sources.back()->PlayOneShot(long_);
  }
  sources[3]->transform().SetParent(&emitter->transform());  // dies with its emitter
  EXPECT_EQ(device().stats().voices, 4);
  EXPECT_EQ(device().stats().channelsInUse, 8);

  // The four sources go by different routes: deferred with their object, at once as a component,
  // at once with the object, and deferred through a parent. No pointer in `sources` is used after
  // its source is gone.
  engine::Destroy(&sources[0]->gameObject());
  EXPECT_EQ(device().stats().voices, 4) << "Destroy waits for the end of the frame";
  Frame();
  EXPECT_EQ(device().stats().voices, 3);
  engine::DestroyImmediate(sources[1]);  // the component alone
  engine::DestroyImmediate(&sources[2]->gameObject());
  engine::Destroy(emitter);
  Frame();
  EXPECT_EQ(device().stats().voices, 0);
  EXPECT_EQ(device().stats().channelsInUse, 0);
  // The system has to take them off its own list too, or it would go on listing destroyed sources.
  EXPECT_TRUE(system_->GetSources().empty());
}

TEST_P(AudioSourceTest, CopiesTakeTheFieldsButNotThePlayback) {
  AudioSource* original = MakeSource("Speaker", long_);
  original->SetVolume(0.4f);
  original->SetPitch(1.3f);
  original->SetLoop(true);
  original->SetSpatialBlend(1.0f);
  original->SetMaxDistance(9.0f);
  original->SetMute(true);
  original->Play();

  // Given a component, Instantiate returns the matching component of the copy. MakeSource turned
  // play-on-awake off and the copy inherits that, so it stays silent although the original is
  // playing.
  auto* copy = engine::Instantiate(*original);
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->clip(), long_);
  EXPECT_FLOAT_EQ(copy->volume(), 0.4f);
  EXPECT_FLOAT_EQ(copy->pitch(), 1.3f);
  EXPECT_TRUE(copy->loop());
  EXPECT_FLOAT_EQ(copy->spatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(copy->maxDistance(), 9.0f);
  EXPECT_TRUE(copy->mute());
  EXPECT_FALSE(copy->playOnAwake());
  ASSERT_NE(copy->voice(), nullptr);
  EXPECT_NE(copy->voice(), original->voice());
  EXPECT_FALSE(copy->isPlaying()) << "a copy plays nothing until told";
  EXPECT_TRUE(original->isPlaying());
  // The copied fields must have reached the new voice without another setter call. Its volume
  // reads 0 because mute was copied too, while the field keeps 0.4.
  EXPECT_FLOAT_EQ(copy->voice()->pitch(), 1.3f);
  EXPECT_FLOAT_EQ(copy->voice()->volume(), 0.0f) << "muted";
  EXPECT_EQ(copy->voice()->spatialMode(), SpatialMode::Positional);
  EXPECT_FLOAT_EQ(copy->voice()->maxDistance(), 9.0f);

  original->SetPlayOnAwake(true);
  auto* awake = engine::Instantiate(*original);
  EXPECT_TRUE(awake->isPlaying()) << "unless it plays on awake";
  EXPECT_EQ(device().stats().voices, 3);
}

// [SECTION] Content

class AudioSourceContentTest : public AudioSceneTest {
 protected:
  // The base opens the audio system first. The folder name holds the process id and the test name,
  // which includes the mode, so that runs side by side do not share files.
  void SetUp() override {
    AudioSceneTest::SetUp();
    root_ = std::filesystem::temp_directory_path() / ("brawl-audio-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Sounds");
    std::filesystem::create_directories(root_ / "Templates");
    std::vector<int16_t> samples(8000, 1000);  // 1 s of mono at 8 kHz
    const auto wav = audio_test::WavBuilder().Fmt(1, 1, 8000, 16).Data(audio_test::Pcm16Bytes(samples)).Bytes();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test loads it.
    std::ofstream(root_ / "Sounds/Hit.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  void TearDown() override {
    std::filesystem::remove_all(root_);
    AudioSceneTest::TearDown();
  }
  // `fields` is pasted in as raw JSON and must be a complete object; nothing is escaped. The
  // source is the first component, which is where index 0 in the error path checked below comes
  // from.
  void WriteTemplate(const std::string& name, const std::string& fields) {
    std::ofstream(root_ / ("Templates/" + name + ".json"))
        << R"({"kind": "Template", "root": {"name": ")" << name
        << R"(", "components": [{"type": "AudioSource", "fields": )" << fields << "}]}}";
  }
  std::filesystem::path root_;
};
INSTANTIATE_TEST_SUITE_P(Modes, AudioSourceContentTest,
                         testing::Values(engine::AudioMode::None, engine::AudioMode::Null), audio_test::ModeName);

TEST_P(AudioSourceContentTest, LoadsFromJsonWithAClipAssetPath) {
  // The volume of 3 is out of range on purpose: it has to load as 1 rather than be refused.
  WriteTemplate("Speaker", R"({"clip": {"asset": "Sounds/Hit"}, "volume": 3, "pitch": 1.5, "loop": true,
      "playOnAwake": true, "spatialBlend": 1, "maxDistance": 12, "mute": false})");
  // Names a sound the fixture does not write, and does so as a plain string instead of the object
  // with "asset" used above.
  WriteTemplate("Broken", R"({"clip": "Sounds/Missing"})");
  // Paths are relative to this root and carry no extension: "Sounds/Hit" finds Hit.wav,
  // "Templates/Speaker" finds Speaker.json.
  engine::Resources resources(root_);

  GameObject* tmpl = resources.LoadTemplate("Templates/Speaker");
  ASSERT_NE(tmpl, nullptr) << resources.lastError();
  auto* onTemplate = tmpl->GetComponent<AudioSource>();
  ASSERT_NE(onTemplate, nullptr);
  ASSERT_NE(onTemplate->clip(), nullptr);
  EXPECT_EQ(onTemplate->clip()->name(), "Hit");
  EXPECT_FLOAT_EQ(onTemplate->clip()->length(), 1.0f);
  // Play-on-awake is true in the file, yet the template itself must stay without a voice; sound
  // starts with the copy made from it.
  EXPECT_EQ(onTemplate->voice(), nullptr);

  GameObject* speaker = engine::Instantiate(*tmpl);
  auto* source = speaker->GetComponent<AudioSource>();
  EXPECT_TRUE(source->isPlaying()) << "plays on awake";
  EXPECT_EQ(source->voice()->clip(), onTemplate->clip()) << "the copy shares the loaded clip";
  EXPECT_FLOAT_EQ(source->volume(), 1.0f) << "content values are clamped like setter values";
  EXPECT_FLOAT_EQ(source->voice()->volume(), 1.0f);
  EXPECT_FLOAT_EQ(source->voice()->pitch(), 1.5f);
  EXPECT_TRUE(source->voice()->loop());
  EXPECT_EQ(source->voice()->spatialMode(), SpatialMode::Positional);
  EXPECT_FLOAT_EQ(source->voice()->maxDistance(), 12.0f);

  audio_test::LogCapture log;
  EXPECT_EQ(resources.LoadTemplate("Templates/Broken"), nullptr);
  // The message has to lead to the exact spot: the file, the JSON path of the field, and the asset
  // asked for.
  EXPECT_NE(resources.lastError().find("Templates/Broken.json"), std::string::npos) << resources.lastError();
  EXPECT_NE(resources.lastError().find("/root/components/0/fields/clip"), std::string::npos) << resources.lastError();
  EXPECT_NE(resources.lastError().find("Sounds/Missing"), std::string::npos) << resources.lastError();
}

}  // namespace
