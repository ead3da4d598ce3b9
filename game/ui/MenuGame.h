#pragma once
// MenuGame: the in-game screen. It hosts the heads-up widgets — the rescue prompt, the live ranking
// panel, the off-screen arrows, the combo text and the joystick — and refreshes the ranking every
// 0.3 s of game clock (the first refresh 0.3 s after the screen first starts). Back offers an
// interstitial, then abandons the game for Home. When it first starts it closes the rescue prompt
// without an answer (the base Hide, no callback).

#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "game/core/AMenu.h"
#include "game/ui/UiScorePanel.h"

class UIRescue;
class UIArrows;
class ComboText;

class MenuGame : public AMenu {
  ENGINE_COMPONENT(MenuGame, AMenu)

 public:
  static constexpr float RANKING_PERIOD = 0.3f;  ///< [Units: s of game clock]

  engine::Handle<engine::GameObject> joystick;
  engine::Handle<ComboText> comboText;
  engine::Handle<engine::Button> bBack;
  engine::Handle<UIRescue> uiRescue;
  engine::Handle<UiScorePanel> uiScorePanel;
  engine::Handle<UIArrows> uiArrows;

  /// One refresh: the score records of the living fighters, in the arena's order, to the panel.
  void UpdateRanking();
  const std::vector<UiScorePanel::PlayerData>& datas() const { return _datas; }

 protected:
  void Start() override;

 private:
  std::vector<UiScorePanel::PlayerData> _datas;
};
