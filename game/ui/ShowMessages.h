#pragma once
// ShowMessages: the praise word that pops up in the middle of the screen on the player's kills
// ("PERFECT", "NICE", "WOW", "GOOD"; shown as given). The word jumps in at 1.3 times its size,
// tilted by a random -20..19 degrees, settles to full size in 0.8 s (out-elastic), stays 0.3 s and
// shrinks away in 0.2 s: gone 1.3 s after it was shown. A new word restarts the effect at once.

#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "game/core/VDBehaviour.h"

class ShowMessages : public VDBehaviour {
  ENGINE_COMPONENT(ShowMessages, VDBehaviour)

 public:
  engine::Handle<engine::Text> tMessage;

  void ShowMessage(const std::string& text);
  void HideMessage();

 protected:
  void Awake() override;
};
