/*
 * Walks the table in order, so among duplicate keys the first entry wins, even when its text is
 * empty.
 */
#include "game/services/I18nManager.h"

namespace Vandrel::GameUtils {

ENGINE_REFLECT(I18nManager) {
  t.Field("language", &I18nManager::language);
  t.Field("texts", &I18nManager::texts);
}

std::string I18nManager::GetString(const std::string& key) const {
  for (const I18nEntry& e : texts)
    if (e.key == key) return e.text.empty() ? key : e.text;
  return key;
}

}  // namespace Vandrel::GameUtils
