/*
 * Fills the two clip maps in Awake, each from its own resource folder.
 */
#include "game/services/SoundResourcesManager.h"

ENGINE_REFLECT(SoundResourcesManager) {}

void SoundResourcesManager::Awake() {
  AResourcesManager::Awake();
  effects = LoadDictionary<engine::AudioClip>("Sounds/Effects");
  musics = LoadDictionary<engine::AudioClip>("Sounds/Musics");
}
