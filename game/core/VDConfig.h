#pragma once
// VDConfig: the publisher library's configuration record, set in the scene on the VDManager. With a
// switch off, the matching output never happens, whatever the user's own setting.

#include <string>

#include "engine/core/Reflection.h"

namespace Vandrel::GameUtils {

struct VDConfig {
  bool SoundEffect = true;
  bool SoundMusic = true;
  bool Vibration = true;
  /// The fake lobby before each game: the bots drop in one by one while "waiting for players" and
  /// play starts 4.5 s later. Off in the shipped game; a scene (or a test) may switch it on.
  bool FakeMultiplayer = false;

  /// Writes "[GameUtils][CONFIG]" followed by `text` to the log as a warning.
  static void LogWarning(const std::string& text);

  static void Reflect(engine::TypeBuilder<VDConfig>& t) {
    t.Field("SoundEffect", &VDConfig::SoundEffect);
    t.Field("SoundMusic", &VDConfig::SoundMusic);
    t.Field("Vibration", &VDConfig::Vibration);
    t.Field("FakeMultiplayer", &VDConfig::FakeMultiplayer);
  }
};

}  // namespace Vandrel::GameUtils
