#pragma once
// AudioSystem: the scene's sound service — the one AudioDevice every AudioSource of the scene plays
// on, and the frame step that keeps the sound world where the scene is.
//
//   engine::AudioSystem::Open(scene, engine::AudioMode::Default);  // a window run
//   engine::AudioSystem::Open(scene, engine::AudioMode::None);     // --headless
//
// Without Open the scene is silent but complete: the first AudioSource or AudioListener that needs
// the system adds it (AudioSystem::Of) with a device in mode None, so sources keep their state,
// report playing, paused and stopped, and their playheads advance with the frames (tests, headless
// runs). Opening later replaces that device; the sources carry over (see Open).
//
// Every frame, in the scene's Render phase (Scene.h step 9: after Update, the timed calls, tweens,
// animation and LateUpdate, so cameras and fighters have their final pose of the frame):
//   1. device.Update(unscaled frame length): sounds run on the real clock, so a paused game
//      (time scale 0) keeps its music and its menu sounds going;
//   2. each source that is playing (its main sound or an overlay) copies its object's world
//      position into its voice;
//   3. the active listener's world position and forward/up go to the device's listener, and the
//      global volume (AudioListener::SetVolume) to its master volume.
// Sources and listeners register themselves; the system keeps weak handles only. Main thread only.

#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

namespace engine {

class AudioListener;
class AudioSource;

class AudioSystem final : public SceneSystem {
 public:
  /// Runs after the other systems' Render hooks (navigation 100, animation 500).
  static constexpr int kOrder = 900;

  /// A system with a silent device in mode None (what Of adds). Prefer Of or Open.
  explicit AudioSystem(Scene& scene);
  /// Frees the voices' channels and closes the device (sources still alive fall silent).
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Opens the scene's device in `mode` (AudioDevice::Open; never fails: without a sound card it
  /// runs silently) and returns the scene's system, adding it when absent. `maxChannels`
  /// [Limit: 1..256] bounds the sounds heard at once. Opening again, or after sources were made,
  /// replaces the device: every source keeps its fields, and a playing or paused main sound goes
  /// on from where it was on the new device (one-shot overlays under way are dropped). The master
  /// volume and listener pose carry over. Call it once at start-up, before loading the first scene
  /// content, and the swap never happens.
  static AudioSystem& Open(Scene& scene, AudioMode mode, int maxChannels = AudioDevice::kDefaultMaxChannels);
  /// The scene's system, added with a silent None device when absent.
  static AudioSystem& Of(Scene& scene);

  int order() const override { return kOrder; }
  void Render() override;

  /// The device the scene's sources play on (never null).
  AudioDevice& device() { return *device_; }
  const AudioDevice& device() const { return *device_; }
  /// True once Open was called on this scene (false for the silent device Of makes).
  bool opened() const { return opened_; }

  /// The scene's listener: the most recently enabled AudioListener still enabled, or nullptr.
  AudioListener* activeListener() const;
  /// Sources that hold a voice on the device, in the order they got it (tests, the inspector).
  std::vector<AudioSource*> GetSources() const;

 private:
  friend class AudioSource;
  friend class AudioListener;

  /// Gives `source` its voice on this device and tracks it.
  void AddSource(AudioSource& source);
  void AddListener(AudioListener& listener);
  void RemoveListener(AudioListener& listener);
  void Reopen(AudioMode mode, int maxChannels);
  /// Copies the active listener's pose and the global volume to the device's listener.
  void SyncListener();

  Scene* scene_;
  std::unique_ptr<AudioDevice> device_;
  bool opened_ = false;
  std::vector<Handle<AudioSource>> sources_;
  std::vector<Handle<AudioListener>> listeners_;  // enabled ones, oldest first
  std::vector<const AudioVoice*> oneShotOwners_;  // Render's scratch: voices with an overlay sounding
};

}  // namespace engine
