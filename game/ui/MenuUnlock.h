#pragma once
// MenuUnlock: the end-of-game panel that would offer a new weapon (its picture, "Get it" and a
// "No thanks" that shows after a delay). Nothing in the game offers weapons this way yet: the panel
// is hidden when the end screen starts and stays hidden.

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/core/AMenu.h"

class MenuUnlock : public AMenu {
  ENGINE_COMPONENT(MenuUnlock, AMenu)

 public:
  float delayDisplayNoThanks = 2;  ///< [Units: s]
  engine::Handle<engine::UiImage> weapon;
  engine::Handle<engine::Button> bGetIt;
  engine::Handle<engine::Button> bNoThanks;
};
