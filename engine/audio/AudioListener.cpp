/*
 * Holds the one master volume the whole process shares and ties each listener's enabled state to
 * its scene's AudioSystem. Enabling enrols the component and disabling withdraws it, while
 * isActiveListener asks the system who is current, so no flag kept here can go stale.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

ENGINE_REFLECT(AudioListener) {}

namespace {
float g_volume = 1.0f;  // the process's master volume, 0..1
}

void AudioListener::SetVolume(float volume) {
  // std::clamp would let NaN through, so non-finite input keeps the old volume.
  if (!std::isfinite(volume)) return;
  g_volume = std::clamp(volume, 0.0f, 1.0f);
  // The active scene hears it at once; other scenes pick it up on their next frame.
  if (Scene* scene = Scene::ActiveOrNull())
    if (AudioSystem* system = scene->GetSystem<AudioSystem>()) system->device().listener().SetMasterVolume(g_volume);
}

float AudioListener::volume() { return g_volume; }

bool AudioListener::isActiveListener() const {
  Scene* scene = gameObject().scene();
  AudioSystem* system = scene ? scene->GetSystem<AudioSystem>() : nullptr;
  return system && system->activeListener() == this;
}

void AudioListener::OnEnable() {
  if (Scene* scene = gameObject().scene()) AudioSystem::Of(*scene).AddListener(*this);
}

void AudioListener::OnDisable() {
  Scene* scene = gameObject().scene();
  // Looks the system up without Of, which would create one just to leave it.
  if (AudioSystem* system = scene ? scene->GetSystem<AudioSystem>() : nullptr) system->RemoveListener(*this);
}

}  // namespace engine
