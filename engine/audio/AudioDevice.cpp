/*
 * Opens and closes the process's single OpenAL context and keeps the books on what depends on it:
 * the channel pool, the uploaded clip buffers and the attached voices. The constructor tries
 * OpenAL first and then builds the pool to match the outcome, so a failed open gives a working but
 * silent device. Clips are uploaded on first request and remembered, so that either the clip or
 * the device, whichever goes first, can free the buffer and clear the link between them. Teardown
 * runs from sounds to sources to buffers to context.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/OpenALErrors.h"
#include "engine/platform/QuietStandardError.h"

namespace engine {

namespace {

// OpenAL Soft reads its configuration (ALSOFT_DRIVERS among it) once per process, at the first AL
// call; remember what it saw so a later Null device can tell when it came too late.
bool g_openALStarted = false;
std::string g_driversAtStart;
AudioDevice* g_openALOwner = nullptr;  // the one device whose context is current
bool g_showLibraryMessages = false;

const char* ModeName(AudioMode mode) {
  switch (mode) {
    case AudioMode::Default:
      return "default";
    case AudioMode::Null:
      return "null";
    case AudioMode::None:
      return "none";
  }
  return "?";
}

}  // namespace

// The flag is read at each open to decide whether standard error is silenced, but it affects the
// library's log level only before the first OpenAL start of the process.
void AudioDevice::ShowLibraryMessages(bool show) { g_showLibraryMessages = show; }

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMode mode, int maxChannels) {
  return std::unique_ptr<AudioDevice>(new AudioDevice(mode, maxChannels));
}

// The context must exist before the pool, whose sources need it. Both later steps ask hasOpenAL()
// rather than the mode, because a Default or Null device may have failed to open.
AudioDevice::AudioDevice(AudioMode mode, int maxChannels) : mode_(mode) {
  if (mode_ != AudioMode::None) OpenOpenAL();
  pool_ = std::make_unique<AudioChannelPool>(maxChannels, hasOpenAL());
  if (hasOpenAL()) listener_.UseOpenAL();
}

// Sounds stop while the voices are still attached, so the pool can tell them. The sources must go
// before the buffers, since OpenAL refuses to delete a buffer that a source still uses. Clearing
// uploadedTo_ keeps clips that outlive the device from calling it in their destructor.
AudioDevice::~AudioDevice() {
  pool_->ReleaseAll();
  for (AudioVoice* voice : voices_) voice->DetachFromDevice();
  voices_.clear();
  pool_.reset();  // deletes the AL sources while the context is still current
  for (const AudioClip* clip : uploadedClips_) {
    alDeleteBuffers(1, &clip->alBuffer_);
    clip->alBuffer_ = 0;
    clip->uploadedTo_ = nullptr;
  }
  uploadedClips_.clear();
  CloseOpenAL();
}

// [SECTION] Opening and closing OpenAL

bool AudioDevice::OpenOpenAL() {
  if (g_openALOwner != nullptr) {
    spdlog::warn("AudioDevice: another audio device is already open; this one ({} mode) is silent", ModeName(mode_));
    return false;
  }
  if (mode_ == AudioMode::Null) {
    // Only a warning: the open still goes ahead. If the first device was a Null one, the
    // remembered value is "null" and nothing is logged.
    if (g_openALStarted && g_driversAtStart != "null") {
      spdlog::warn(
          "AudioDevice: OpenAL already started in this process with ALSOFT_DRIVERS='{}'; "
          "the null backend may be unavailable (open the Null device first)",
          g_driversAtStart);
    }
    // Replaces a value the user set. It must run before the getenv below, so that a first device
    // in Null mode is remembered as "null".
    setenv("ALSOFT_DRIVERS", "null", 1);
  }
  if (!g_openALStarted) {
    // OpenAL Soft's own error lines would only repeat ours; a user's setting still wins.
    if (!g_showLibraryMessages) setenv("ALSOFT_LOGLEVEL", "0", 0);
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    g_driversAtStart = drivers != nullptr ? drivers : "";
    g_openALStarted = true;
  }

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool contextCurrent = false;
  {
    // The enclosing block limits the silence to these three calls; the warnings below are logged
    // after it has ended. Each call runs only if the one before it succeeded, so a null device
    // also leaves the context null.
    QuietStandardError quiet(!g_showLibraryMessages);
    device = alcOpenDevice(nullptr);
    if (device != nullptr) context = alcCreateContext(device, nullptr);
    if (context != nullptr) contextCurrent = alcMakeContextCurrent(context) == ALC_TRUE;
  }
  if (device == nullptr) {
    spdlog::warn(
        "AudioDevice: no audio device could be opened ({} mode); the game carries on "
        "without sound",
        ModeName(mode_));
    return false;
  }
  if (context == nullptr || !contextCurrent) {
    // OpenAL will not close a device that still has a context, so the context goes first.
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    spdlog::warn(
        "AudioDevice: the audio device opened but refused a context ({} mode); the game "
        "carries on without sound",
        ModeName(mode_));
    return false;
  }
  // Members and owner are set only once everything has succeeded. After a failed open hasOpenAL()
  // stays false and another device may still claim OpenAL.
  alDevice_ = device;
  alContext_ = context;
  g_openALOwner = this;

  // Positional voices fade linearly to silence at their max distance (see kAudioReferenceDistance).
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  // Voices never report velocities, so the Doppler shift would only ever be 0; turn it off outright.
  alDopplerFactor(0.0f);
  OpenALErrors::Check("AudioDevice::Open");

  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  deviceName_ = name != nullptr ? name : "";
  spdlog::debug("AudioDevice: opened '{}' ({} mode)", deviceName_, ModeName(mode_));
  return true;
}

void AudioDevice::CloseOpenAL() {
  // A silent device stops here, which also keeps it from clearing g_openALOwner while another
  // device holds the context.
  if (alContext_ == nullptr) return;
  // A context must not be current when it is destroyed.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(alContext_));
  alcCloseDevice(static_cast<ALCdevice*>(alDevice_));
  alContext_ = nullptr;
  alDevice_ = nullptr;
  g_openALOwner = nullptr;
}

// [SECTION] Frame update and counters

void AudioDevice::Update(float deltaSeconds) { pool_->Update(deltaSeconds); }

AudioDevice::Stats AudioDevice::stats() const {
  Stats s;
  s.channelsInUse = pool_->inUse();
  s.oneShotsInUse = pool_->oneShotsInUse();
  s.sourcesCreated = pool_->sourcesCreated();
  s.buffersUploaded = static_cast<int>(uploadedClips_.size());
  s.voices = static_cast<int>(voices_.size());
  s.droppedSounds = droppedSounds_;
  return s;
}

void AudioDevice::NoteDroppedSound(const AudioClip& clip) {
  // The post-increment compares the old count: the first drop sees 0 and logs, the second sees 1
  // and is only counted.
  if (droppedSounds_++ == 0) {
    spdlog::warn(
        "AudioDevice: all {} channels are busy with main sounds; '{}' is dropped (further "
        "drops are counted, not logged)",
        pool_->capacity(), clip.name());
  }
}

// [SECTION] Clip buffers and voices

unsigned int AudioDevice::BufferFor(const AudioClip& clip) {
  if (!hasOpenAL()) return 0;
  if (clip.uploadedTo_ == this) return clip.alBuffer_;
  if (clip.uploadedTo_ != nullptr) return 0;  // cannot happen: one OpenAL device at a time

  const size_t bytes = clip.samples().size() * sizeof(int16_t);
  // alBufferData takes its size as a signed int. 1,073,741,824 samples make 2,147,483,648 bytes,
  // one more than INT_MAX, and are refused.
  if (bytes > static_cast<size_t>(INT_MAX)) {
    spdlog::error("AudioDevice: clip '{}' is too large to upload ({} bytes)", clip.name(), bytes);
    return 0;
  }
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (!OpenALErrors::Check("AudioDevice::BufferFor (alGenBuffers)")) return 0;
  const ALenum format = clip.channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  alBufferData(buffer, format, clip.samples().data(), static_cast<ALsizei>(bytes), clip.sampleRate());
  if (!OpenALErrors::Check("AudioDevice::BufferFor (alBufferData)")) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  // Recorded only after both AL calls succeeded, so a failed upload leaves the clip unmarked and
  // the next request tries again.
  clip.uploadedTo_ = this;
  clip.alBuffer_ = buffer;
  uploadedClips_.push_back(&clip);
  return buffer;
}

void AudioDevice::ReleaseClipBuffer(const AudioClip& clip) {
  if (clip.uploadedTo_ != this) return;
  alDeleteBuffers(1, &clip.alBuffer_);
  OpenALErrors::Check("AudioDevice::ReleaseClipBuffer");
  clip.alBuffer_ = 0;
  clip.uploadedTo_ = nullptr;
  // The list holds raw pointers, so a dying clip must be taken out before the device's destructor
  // walks it.
  uploadedClips_.erase(std::remove(uploadedClips_.begin(), uploadedClips_.end(), &clip), uploadedClips_.end());
}

void AudioDevice::RegisterVoice(AudioVoice* voice) { voices_.push_back(voice); }

void AudioDevice::UnregisterVoice(AudioVoice* voice) {
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

}  // namespace engine
