#pragma once
// AudioDevice: the game's connection to the sound hardware, and the owner of everything that
// outlives one sound — the channel pool, the listener, the clips' AL buffers.
//
// Open it once at start-up and keep it until shut-down; voices and clips hold no reference that can
// dangle (a voice outliving its device just falls silent and stays stopped).
//
//   auto audio = AudioDevice::Open(AudioMode::Default);   // window runs
//   auto audio = AudioDevice::Open(AudioMode::None);      // --headless, tests
//   AudioVoice voice(*audio);  voice.SetClip(clip);  voice.Play();
//   every frame: audio->Update(realDeltaSeconds);         // reclaims channels of ended sounds
//
// Modes (AudioMode):
//   Default  the system's default output. When nothing opens (a machine without a sound card:
//            OpenAL Soft does not fall back on its own) it logs one warning line and carries on
//            silently, exactly like None.
//   Null     OpenAL Soft's null backend: real sources and a real mixer, no sound card. It sets
//            ALSOFT_DRIVERS=null, which OpenAL Soft reads once, at the first AL call of the
//            process; so open Null before any other device (a warning says when that was missed).
//   None     no OpenAL call at all. Every operation still keeps its state: voices report playing,
//            paused, stopped and their time, with playheads advanced by Update.
// Messages. Without a sound card the player reads one warning line. OpenAL Soft's own log is off
// (ALSOFT_LOGLEVEL=0 unless the user set it) and the lines the system's sound libraries print
// while OpenAL Soft probes them ("ALSA lib ... Unknown PCM default") are held back: standard error
// goes to /dev/null while the device and its context are opened. ShowLibraryMessages(true) (the
// game's --verbose) lets both through.
// Only one device at a time talks to OpenAL (one AL context per process); a second one opened
// while the first lives logs a warning and runs silently.
//
// Main thread only, like the rest of the engine.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioChannelPool.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/SoundListener.h"

namespace engine {

class AudioClip;
class AudioVoice;

class AudioDevice {
 public:
  /// Channels (AL sources) a device plays at once by default: main sounds plus one-shot overlays.
  /// OpenAL Soft allows 256 per device; the game needs far fewer.
  static constexpr int kDefaultMaxChannels = 64;

  /// Opens a device in `mode`, never fails: without a device it runs silently (see above).
  /// `maxChannels` [Limit: 1..256] bounds the AL sources it ever creates.
  static std::unique_ptr<AudioDevice> Open(AudioMode mode, int maxChannels = kDefaultMaxChannels);
  /// Whether OpenAL Soft's log and the sound libraries' messages reach standard error (see
  /// Messages above). Off by default; set it before the first device is opened.
  static void ShowLibraryMessages(bool show);

  /// Stops every sound, detaches the voices (they stay stopped), frees sources and clip buffers and
  /// closes the AL device.
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// The mode Open was asked for.
  AudioMode mode() const { return mode_; }
  /// True when an OpenAL device and context are live (sound is mixed); false for None and for a
  /// Default or Null device that did not open.
  bool hasOpenAL() const { return alContext_ != nullptr; }
  /// The AL device's name ("OpenAL Soft" for the null backend); empty without OpenAL.
  const std::string& deviceName() const { return deviceName_; }

  SoundListener& listener() { return listener_; }
  const SoundListener& listener() const { return listener_; }

  /// Call once a frame with the real-clock seconds since the last call: frees the channels of
  /// sounds that ended and, without OpenAL, advances the simulated playheads.
  void Update(float deltaSeconds);

  /// Counters for tests and the debug overlay.
  struct Stats {
    int channelsInUse = 0;    ///< Main sounds and overlays holding a channel.
    int oneShotsInUse = 0;    ///< Overlays among them.
    int sourcesCreated = 0;   ///< AL sources alive; never above maxChannels (0 without OpenAL).
    int buffersUploaded = 0;  ///< AL buffers alive, one per clip played on this device.
    int voices = 0;           ///< AudioVoice objects attached to this device.
    int droppedSounds = 0;    ///< Plays that found every channel busy with a main sound.
  };
  Stats stats() const;
  int maxChannels() const { return pool_->capacity(); }
  /// Appends the voice of every overlay still sounding on this device (see AudioChannelPool).
  void CollectOneShotOwners(std::vector<const AudioVoice*>& owners) const { pool_->CollectOneShotOwners(owners); }

 private:
  friend class AudioVoice;
  friend class AudioClip;

  AudioDevice(AudioMode mode, int maxChannels);
  bool OpenOpenAL();
  void CloseOpenAL();

  /// The clip's AL buffer on this device, uploading it on first use; 0 without OpenAL or when the
  /// upload failed (logged).
  unsigned int BufferFor(const AudioClip& clip);
  /// Called by a clip being destroyed (its buffer is detached from every source by then).
  void ReleaseClipBuffer(const AudioClip& clip);
  void RegisterVoice(AudioVoice* voice);
  void UnregisterVoice(AudioVoice* voice);
  /// Counts a sound that found no channel; logs the first one.
  void NoteDroppedSound(const AudioClip& clip);
  AudioChannelPool& pool() { return *pool_; }

  AudioMode mode_;
  void* alDevice_ = nullptr;   // ALCdevice*, kept opaque so game code never sees AL headers
  void* alContext_ = nullptr;  // ALCcontext*
  std::string deviceName_;
  SoundListener listener_;
  std::unique_ptr<AudioChannelPool> pool_;  // after the context: its sources die before it
  std::vector<AudioVoice*> voices_;
  std::vector<const AudioClip*> uploadedClips_;
  int droppedSounds_ = 0;
};

}  // namespace engine
