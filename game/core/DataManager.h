#pragma once
// DataManager: the game's store of progress — the current level, the nickname, the chosen character
// and weapon and their unlocks. Empty prefix and version 1, so the level lives under "LEVEL1".
//
// Unlocks are only ever written as 1 and so are permanent. Asking about any character unlock first
// unlocks character 0; asking about any weapon unlock first unlocks "Default".

#include <string>

#include "game/core/ADataManager.h"

class WeaponSocle;

class DataManager : public ADataManager {
  ENGINE_COMPONENT(DataManager, ADataManager)

 public:
  static inline const std::string PSEUDO = "PSEUDO";
  static inline const std::string LEVEL = "LEVEL";
  static inline const std::string NUMCHARACTER = "NUMCHARACTER";
  static inline const std::string WEAPON = "WEAPON";
  static constexpr int DEFAULT_LEVEL = 1;

  DataManager() : ADataManager("", 1) {}

  /// The stored level, DEFAULT_LEVEL when absent.
  int GetLevel() const;
  /// Stores the level plus 1 and returns it.
  int NextLevel();
  /// Stores the larger of 1 and the level minus 1 and returns it.
  int PrevLevel();
  /// Writes the level (the --level option uses it).
  void SetLevel(int level);

  std::string GetPseudo() const;
  void SetPseudo(const std::string& pseudo);

  /// The chosen character, -1 when none was chosen.
  int GetNumCharacter() const;
  void SetNumCharacter(int num);
  void UnlockNumCharacter(int num);
  bool IsUnlockNumCharacter(int num);

  /// The chosen weapon's label, "Default" when none was chosen.
  std::string GetWeaponUnlock() const;
  void SetWeapon(const std::string& name);
  void UnlockWeapon(const std::string& name);
  bool IsUnlockWeapon(const std::string& name);
  /// When the pedestal exists: unlocks its weapon label and makes it the chosen weapon.
  void UnlockWeaponAndSet(WeaponSocle* weaponSocle);
};
