#pragma once
// PlayerScore: one row of the ranking panel — the place, the name and a background in the
// fighter's colour.
//
// Rows get narrower with the place (UiScorePanel), and nicknames run to eleven letters: a name too
// long for its row is drawn smaller, so that it always ends inside the row. The row template's
// font size is the largest a name is drawn at.

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/VDBehaviour.h"

class UiScorePanel;

class PlayerScore : public VDBehaviour {
  ENGINE_COMPONENT(PlayerScore, VDBehaviour)

 public:
  engine::Handle<engine::RectTransform> rt;
  engine::Handle<engine::Text> textName;
  engine::Handle<engine::Text> textRanking;
  engine::Handle<engine::UiImage> bg;

  UiScorePanel* sp() const { return _sp.Get(); }
  void SetSp(UiScorePanel* panel) { _sp = panel; }

  /// Fills the row for 1-based place `ranking` and sets its width. Nothing to do when the row
  /// already shows `name` at that place (only Init changes a row's texts, width and name size).
  void Init(const std::string& name, int ranking);
  void SetColor(const engine::Color& color);

 private:
  /// Sizes the name's font to the room its rectangle has in the row's width just set.
  void FitName();

  engine::Handle<UiScorePanel> _sp;
  float _nameFontSize = 0;  ///< [Units: canvas units] the template's size, taken at the first Init
  int _filledRanking = 0;   ///< the place of the last Init (0: never filled)
};
