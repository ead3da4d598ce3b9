#pragma once
// MenuKillCounter: the end-of-game gauge of kills towards Player::KILLS_NEEDED. Reset() (every
// entry to Home) puts both sliders at the player's kill count; SetMenu(won) pops the sliders in
// (scale 33 after 2.5 s, 0.5 s, out-bounce — the slider art is drawn at 1/33 size), fills the new
// one to the kill count after 3.2 s (1 s, out-cubic) and writes how many kills are left, or clears
// the line and the count after a win.

#include "engine/core/Handle.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/AMenu.h"

class MenuKillCounter : public AMenu {
  ENGINE_COMPONENT(MenuKillCounter, AMenu)

 public:
  engine::Handle<engine::Slider> oldSlider;
  engine::Handle<engine::Slider> newSlider;
  engine::Handle<engine::Text> description;

  void Reset();
  void SetMenu(bool won);

 protected:
  void Awake() override;
};
