#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"

namespace engine {

void RegisterAudioTypes() {
  TypeRegistry::Register<AudioSource>();
  TypeRegistry::Register<AudioListener>();
  RegisterAudioAssets();  // registering the loader again only replaces it with the same one
}

}  // namespace engine
