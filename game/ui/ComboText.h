#pragma once
// ComboText: a translated word that grows to 1.5 times its size over 2 s while it fades out after
// the first second. Referenced by the in-game screen; the praise words go through ShowMessages, so
// in play nothing displays it yet.

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "game/core/VDBehaviour.h"

class ComboText : public VDBehaviour {
  ENGINE_COMPONENT(ComboText, VDBehaviour)

 public:
  void DisplayComboText(const std::string& text);
  /// Stops the effect; the text is invisible (scale 0, full alpha).
  void Reset();

 protected:
  void Start() override;

 private:
  engine::Handle<engine::Text> _text;
  engine::Color _color;
};
