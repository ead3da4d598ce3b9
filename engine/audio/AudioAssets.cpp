/*
 * Registers the loader that turns .wav and .ogg files into AudioClip assets and reports a failed
 * load as a ContentError.
 */
#include "engine/audio/AudioAssets.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/AssetLoaders.h"

namespace engine {

void RegisterAudioAssets() {
  AssetLoaders::RegisterFile<AudioClip>("AudioClip", {".wav", ".ogg"},
                                        [](const std::filesystem::path& file, const std::string&) {
                                          AudioClip::LoadResult result = AudioClip::LoadFile(file.string());
                                          if (!result) throw ContentError(file.filename().string(), "", result.error);
                                          // The load result points to a const clip; the cast
                                          // removes that const for the pointer the loader returns.
                                          return std::const_pointer_cast<AudioClip>(result.clip);
                                        });
}

}  // namespace engine
