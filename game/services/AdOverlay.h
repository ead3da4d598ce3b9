#pragma once
// AdOverlay: how an ad of the simulated network looks on the desktop: a full-screen card of our own
// art (a made-up game to advertise), a countdown and a close button. Placed on the AdsManager's
// object, it mirrors the network's current ad every frame:
//   - interstitial: "Ad · 5", the close button appears when the countdown ends;
//   - rewarded: "Reward in 5", the close button is there all along (closing early forfeits the
//     reward), and reads "Collect" once the reward is earned.
// Tapping the card is a click on the ad. The overlay's canvas draws above every other screen.

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/BaseManager.h"

namespace Vandrel::GameUtils {

class AdsManager;

class AdOverlay : public BaseManager {
  ENGINE_COMPONENT(AdOverlay, BaseManager)

 public:
  bool isShown() const;
  engine::Button* closeButton() const { return _close.Get(); }
  engine::Text* countdownText() const { return _countdown.Get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Build();
  void Refresh();

  engine::Handle<AdsManager> _ads;
  engine::Handle<engine::GameObject> _root;
  engine::Handle<engine::Text> _countdown;
  engine::Handle<engine::Button> _close;
  engine::Handle<engine::Text> _closeLabel;
};

}  // namespace Vandrel::GameUtils
