/*
 * Reads and writes typed values in the shared preferences store, with each single-entry call
 * building its stored key through GetKey. Booleans pass through the integer accessors. As the
 * version is part of the key, changing it makes earlier values unreachable and reads return their
 * defaults.
 */
#include "game/core/ADataManager.h"

#include "engine/storage/Preferences.h"

ENGINE_REFLECT(ADataManager) {}

namespace {
engine::KeyValueStore& Store() { return engine::Preferences::Store(); }
}  // namespace

// Under one prefix, "A1" at version 1 and "A" at version 11 both end in "A11", so take care with
// names that end in digits.
std::string ADataManager::GetKey(const std::string& key) const { return _prefix + key + std::to_string(_version); }
bool ADataManager::HasKey(const std::string& key) const { return Store().HasKey(GetKey(key)); }
int ADataManager::GetInt(const std::string& key, int defaultValue) const {
  return Store().GetInt(GetKey(key), defaultValue);
}
void ADataManager::SetInt(const std::string& key, int value) { Store().SetInt(GetKey(key), value); }
bool ADataManager::GetBool(const std::string& key, bool defaultValue) const {
  // The default goes through the same test as a stored value: true becomes 1 and passes, false
  // becomes 0 and fails.
  return GetInt(key, defaultValue ? 1 : 0) == 1;
}
void ADataManager::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }
std::string ADataManager::GetString(const std::string& key, const std::string& value) const {
  return Store().GetString(GetKey(key), value);
}
void ADataManager::SetString(const std::string& key, const std::string& value) {
  Store().SetString(GetKey(key), value);
}
float ADataManager::GetFloat(const std::string& key, float defaultValue) const {
  return Store().GetFloat(GetKey(key), defaultValue);
}
void ADataManager::SetFloat(const std::string& key, float value) { Store().SetFloat(GetKey(key), value); }
// Removes the entry of the current version only; one saved under another version stays.
void ADataManager::DeleteKey(const std::string& key) { Store().DeleteKey(GetKey(key)); }
void ADataManager::DeleteAll(bool forceDeletion) {
  if (forceDeletion) Store().DeleteAll();
}
void ADataManager::ForceSave() { Store().Save(); }
