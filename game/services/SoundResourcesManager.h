#pragma once
// SoundResourcesManager: the sound catalogue. When created it loads every clip of "Sounds/Effects"
// and "Sounds/Musics", keyed by clip name, so that the sound manager can play them by name.

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "game/core/AResourcesManager.h"

class SoundResourcesManager : public AResourcesManager {
  ENGINE_COMPONENT(SoundResourcesManager, AResourcesManager)

 public:
  std::map<std::string, std::shared_ptr<engine::AudioClip>> effects;
  std::map<std::string, std::shared_ptr<engine::AudioClip>> musics;

 protected:
  void Awake() override;
};
