#pragma once
// BonusManager: the list of bonus kinds offered before a game (the offer and the effects come with
// the bonuses).

#include "game/core/VDBehaviour.h"

class BonusManager : public VDBehaviour {
  ENGINE_COMPONENT(BonusManager, VDBehaviour)
 public:
  enum class Bonus {
    None = 0,
    Armor = 1,
    Speed = 2,
    Giant = 3,
    Weapon = 4,
    Minis = 5,
    BigWeapon = 6,
    StealWeapon = 7,
    Count = 8
  };
};

template <>
struct engine::EnumNames<BonusManager::Bonus> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"None", 0},  {"Armor", 1},     {"Speed", 2},       {"Giant", 3}, {"Weapon", 4},
            {"Minis", 5}, {"BigWeapon", 6}, {"StealWeapon", 7}, {"Count", 8}};
  }
};
