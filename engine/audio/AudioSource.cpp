/*
 * Keeps the playback settings as plain fields and mirrors them into a voice that exists only once
 * the source has been enabled in a scene. Setters clamp, store and then forward, and AttachVoice
 * replays the stored settings into a new voice, so values set earlier are not lost. Starting a
 * sound checks that the source is enabled, obtains the voice through AudioSystem, which calls back
 * into AttachVoice, and copies the object's position before the voice plays.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REFLECT(AudioSource) {
  t.Field("clip", &AudioSource::clip_);
  t.Field("volume", &AudioSource::volume_);
  t.Field("pitch", &AudioSource::pitch_);
  t.Field("loop", &AudioSource::loop_);
  t.Field("playOnAwake", &AudioSource::playOnAwake_);
  t.Field("spatialBlend", &AudioSource::spatialBlend_);
  t.Field("maxDistance", &AudioSource::maxDistance_);
  t.Field("mute", &AudioSource::mute_);
  t.Operation("Play", &AudioSource::Play);
  t.Operation("Stop", &AudioSource::Stop);
  t.Operation("Pause", &AudioSource::Pause);
  t.Operation("UnPause", &AudioSource::UnPause);
}

namespace {

// The voice's rules, so that fields and voice always agree (and templates, which have no voice,
// read back what a live source would).
float Clamped(float value, float low, float high, float fallback) {
  // Setters pass the current value as fallback, so a NaN changes nothing; NormaliseFields passes
  // defaults, because there the stored value itself may be the bad one.
  return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

// [SECTION] Fields

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  clip_ = std::move(clip);
  if (voice_) voice_->SetClip(clip_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = Clamped(volume, 0.0f, 1.0f, volume_);
  // While muted the voice stays at 0 and the new volume is only stored: mute, SetVolume(0.3), then
  // unmute sends 0.3.
  if (voice_ && !mute_) voice_->SetVolume(volume_);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = Clamped(pitch, AudioVoice::kMinPitch, AudioVoice::kMaxPitch, pitch_);
  if (voice_) voice_->SetPitch(pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (voice_) voice_->SetLoop(loop_);
}

void AudioSource::SetSpatialBlend(float blend) {
  spatialBlend_ = Clamped(blend, 0.0f, 1.0f, spatialBlend_);
  if (!voice_) return;
  SyncPosition();  // a source turning positional sounds from where it is, not from its last play
  voice_->SetSpatialMode(spatialMode());
}

SpatialMode AudioSource::spatialMode() const {
  return spatialBlend_ > kPositionalBlend ? SpatialMode::Positional : SpatialMode::Flat;
}

void AudioSource::SetMaxDistance(float metres) {
  maxDistance_ = Clamped(metres, AudioVoice::kMinMaxDistance, AudioVoice::kMaxMaxDistance, maxDistance_);
  if (voice_) voice_->SetMaxDistance(maxDistance_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (voice_) voice_->SetVolume(mute_ ? 0.0f : volume_);
}

void AudioSource::NormaliseFields() {
  volume_ = Clamped(volume_, 0.0f, 1.0f, 1.0f);
  pitch_ = Clamped(pitch_, AudioVoice::kMinPitch, AudioVoice::kMaxPitch, 1.0f);
  spatialBlend_ = Clamped(spatialBlend_, 0.0f, 1.0f, 0.0f);
  maxDistance_ = Clamped(maxDistance_, AudioVoice::kMinMaxDistance, AudioVoice::kMaxMaxDistance, kDefaultMaxDistance);
}

// [SECTION] The voice

bool AudioSource::EnsureVoice() {
  if (voice_) return true;
  Scene* scene = gameObject().scene();
  if (!scene) return false;
  // AddSource calls AttachVoice on this source, so voice_ is set when it returns and callers may
  // use it unchecked.
  AudioSystem::Of(*scene).AddSource(*this);
  return true;
}

void AudioSource::AttachVoice(AudioDevice& device) {
  // Must run before the fields reach the voice, whose setters ignore non-finite values: a NaN
  // maxDistance_ becomes 500 on both sides, where the voice would otherwise keep its own default
  // of 20.
  NormaliseFields();
  voice_ = std::make_unique<AudioVoice>(device);
  voice_->SetClip(clip_);
  voice_->SetVolume(mute_ ? 0.0f : volume_);
  voice_->SetPitch(pitch_);
  voice_->SetLoop(loop_);
  voice_->SetMaxDistance(maxDistance_);
  voice_->SetSpatialMode(spatialMode());
  SyncPosition();
}

// AudioSystem also calls this when it swaps or closes its device; a source left without a voice is
// dropped from its list at the next Render.
void AudioSource::ReleaseVoice() { voice_.reset(); }

void AudioSource::SyncPosition() {
  if (voice_) voice_->SetPosition(transform().position());
}

bool AudioSource::CanPlay(const char* operation) const {
  if (isActiveAndEnabled()) return true;
  // Detached templates are silent by design; only a scene object deserves the warning.
  if (gameObject().scene()) {
    spdlog::warn("AudioSource::{}: '{}' is disabled or inactive and cannot play; enable it first", operation, name());
  }
  return false;
}

// [SECTION] Lifecycle

void AudioSource::OnEnable() {
  if (!EnsureVoice()) return;
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  if (voice_) voice_->Stop();
}

void AudioSource::OnDestroy() { ReleaseVoice(); }

// [SECTION] Playback

void AudioSource::Play() {
  // The enabled check comes first, so a refused call never creates a voice.
  if (!CanPlay("Play") || !EnsureVoice()) return;
  // Render moves only voices that are sounding, so a source that moved while silent would
  // otherwise start from its old place.
  SyncPosition();
  voice_->Play();
}

void AudioSource::Stop() {
  if (voice_) voice_->Stop();
}

void AudioSource::Pause() {
  if (voice_) voice_->Pause();
}

void AudioSource::UnPause() {
  if (voice_) voice_->UnPause();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!CanPlay("PlayOneShot") || !EnsureVoice()) return;
  SyncPosition();
  // The voice scales this by its own volume: 0.5 with a scale of 0.8 gives 0.4, and a muted
  // source's overlay starts at 0.
  voice_->PlayOneShot(std::move(clip), volumeScale);
}

bool AudioSource::isPlaying() const { return voice_ && voice_->isPlaying(); }

float AudioSource::time() const { return voice_ ? voice_->time() : 0.0f; }

void AudioSource::SetTime(float seconds) {
  if (voice_) voice_->SetTime(seconds);
}

}  // namespace engine
