/*
 * Keeps the listener's position, orientation and master volume, and mirrors them to OpenAL's
 * listener. Each setter rejects bad input before storing anything, then calls Apply, which does
 * nothing until UseOpenAL has set the flag. Values set before that are kept and pushed at that
 * moment.
 */
#include "engine/audio/SoundListener.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/audio/OpenALErrors.h"

namespace engine {

namespace {

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void SoundListener::SetPosition(glm::vec3 position) {
  if (!IsFinite(position)) return;
  position_ = position;
  Apply();
}

bool SoundListener::SetOrientation(glm::vec3 forward, glm::vec3 up) {
  constexpr float kTiny = 1e-6f;
  if (!IsFinite(forward) || !IsFinite(up)) return false;
  if (glm::length(forward) < kTiny || glm::length(up) < kTiny) return false;
  const glm::vec3 f = glm::normalize(forward);
  const glm::vec3 u = glm::normalize(up);
  // Both vectors have unit length here, so this length is the sine of the angle between them:
  // parallel and opposite pairs both give about 0.
  if (glm::length(glm::cross(f, u)) < kTiny) return false;
  forward_ = f;
  up_ = u;
  Apply();
  return true;
}

void SoundListener::SetMasterVolume(float volume) {
  if (!std::isfinite(volume)) return;
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
  Apply();
}

void SoundListener::UseOpenAL() {
  useOpenAL_ = true;
  Apply();
}

void SoundListener::Apply() const {
  if (!useOpenAL_) return;
  alListener3f(AL_POSITION, position_.x, position_.y, position_.z);
  // AL_ORIENTATION reads six floats, forward first and then up.
  const ALfloat orientation[6] = {forward_.x, forward_.y, forward_.z, up_.x, up_.y, up_.z};
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, masterVolume_);
  OpenALErrors::Check("SoundListener");
}

}  // namespace engine
