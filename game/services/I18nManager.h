#pragma once
// I18nManager: localised texts. The text table of the current language is set in the scene; a key
// that is missing, or whose text is empty, comes back unchanged.

#include <string>
#include <vector>

#include "game/core/BaseManager.h"

namespace Vandrel::GameUtils {

struct I18nEntry {
  std::string key;
  std::string text;
  static void Reflect(engine::TypeBuilder<I18nEntry>& t) {
    t.Field("key", &I18nEntry::key);
    t.Field("text", &I18nEntry::text);
  }
};

class I18nManager : public BaseManager {
  ENGINE_COMPONENT(I18nManager, BaseManager)

 public:
  /// Language code of the table ("en").
  std::string language = "en";
  std::vector<I18nEntry> texts;

  std::string GetString(const std::string& key) const;
};

}  // namespace Vandrel::GameUtils
