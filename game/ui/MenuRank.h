#pragma once
// MenuRank: the end-of-game panel with the finishing place. Display() picks the place's badge
// ("UIRank", badge i for place i + 1) and pops it in after 1 s (0.5 s, out-bounce), then the button
// after 2 s (0.5 s, out-quad). The button offers an interstitial, then returns to Home, whether it
// reads "Next" or "Retry".
//
// The badge index is the number of fighters alive, except that a lone survivor is first place (0)
// when it is the player's fighter and second (1) when it is not; no one alive counts as first.

#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/core/AMenu.h"

class MenuRank : public AMenu {
  ENGINE_COMPONENT(MenuRank, AMenu)

 public:
  engine::Handle<engine::Button> bNextRank;
  engine::Handle<engine::UiImage> rank;

  void Display() override;
  void SetButtonText(const std::string& text);
  /// The badge index for `alive` fighters alive, `playerAlive` telling whether the player's is.
  static int RankIndex(int alive, bool playerAlive);

 protected:
  void Start() override;
};
