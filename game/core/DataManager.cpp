/*
 * Stores the player's progress and choices through the inherited typed accessors. For characters
 * and weapons, the current choice sits under a base key and each unlock under that key plus the
 * number or name, so choosing and unlocking are separate writes.
 */
#include "game/core/DataManager.h"

#include <algorithm>

#include "game/weapons/WeaponSocle.h"

ENGINE_REFLECT(DataManager) {}

int DataManager::GetLevel() const { return GetInt(LEVEL, DEFAULT_LEVEL); }

int DataManager::NextLevel() {
  int level = GetLevel() + 1;
  SetInt(LEVEL, level);
  return level;
}

int DataManager::PrevLevel() {
  // Level 1 is the floor: from 1, max(1, 0) stores 1 again. SetLevel applies no such limit.
  int level = std::max(1, GetLevel() - 1);
  SetInt(LEVEL, level);
  return level;
}

void DataManager::SetLevel(int level) { SetInt(LEVEL, level); }

std::string DataManager::GetPseudo() const { return GetString(PSEUDO, "Player"); }
void DataManager::SetPseudo(const std::string& pseudo) { SetString(PSEUDO, pseudo); }

int DataManager::GetNumCharacter() const { return GetInt(NUMCHARACTER, -1); }
void DataManager::SetNumCharacter(int num) { SetInt(NUMCHARACTER, num); }
void DataManager::UnlockNumCharacter(int num) { SetInt(NUMCHARACTER + std::to_string(num), 1); }
bool DataManager::IsUnlockNumCharacter(int num) {
  // Character 0 is unlocked before the lookup, so it counts as unlocked even in an empty store.
  // The query therefore writes to the store.
  UnlockNumCharacter(0);
  return GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}

// Returns the weapon last chosen with SetWeapon; unlocking alone does not change it.
std::string DataManager::GetWeaponUnlock() const { return GetString(WEAPON, "Default"); }
void DataManager::SetWeapon(const std::string& name) { SetString(WEAPON, name); }
void DataManager::UnlockWeapon(const std::string& name) { SetInt(WEAPON + name, 1); }
bool DataManager::IsUnlockWeapon(const std::string& name) {
  // "Default" is also what GetWeaponUnlock falls back to, so the fallback weapon passes this
  // check.
  UnlockWeapon("Default");
  return GetInt(WEAPON + name, 0) == 1;
}

void DataManager::UnlockWeaponAndSet(WeaponSocle* weaponSocle) {
  if (!weaponSocle) return;
  UnlockWeapon(weaponSocle->weaponLabel);
  SetWeapon(weaponSocle->weaponLabel);
}
