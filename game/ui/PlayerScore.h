#pragma once
// PlayerScore: one row of the ranking panel — the place, the name and a background in the
// fighter's colour.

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

  /// Fills the row for 1-based place `ranking` and sets its width.
  void Init(const std::string& name, int ranking);
  void SetColor(const engine::Color& color);

 private:
  engine::Handle<UiScorePanel> _sp;
};
