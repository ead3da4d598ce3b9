#pragma once
// GdprManager: the consent dialog for personalised ads. At the first launch (no answer stored yet)
// it asks once; Show(callback) opens it again (the settings' data-privacy button, through
// AdsManager::DisplayGDPR). The answer is stored as "GDPR_ADS" in the publisher's settings store
// (VDDataManager::SetGdprAds), then the dialog closes and the callback runs.
//
// The dialog is the publisher library's own screen, built in code on a canvas above every game
// screen: a title, a short explanation and two buttons, "Accept" and "No thanks".

#include <functional>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "game/core/BaseManager.h"

namespace Vandrel::GameUtils {

class GdprManager : public BaseManager {
  ENGINE_COMPONENT(GdprManager, BaseManager)

 public:
  /// Opens the dialog; `onClosed` runs once when the user has answered.
  void Show(std::function<void()> onClosed);
  /// The user's answer (the dialog's buttons call it): stores it, closes, calls back.
  void Answer(bool consent);
  void Accept() { Answer(true); }
  void Decline() { Answer(false); }
  bool isShown() const;

  engine::Button* acceptButton() const { return _accept.Get(); }
  engine::Button* declineButton() const { return _decline.Get(); }

 protected:
  void Start() override;

 private:
  void Build();

  engine::Handle<engine::GameObject> _dialog;
  engine::Handle<engine::Button> _accept;
  engine::Handle<engine::Button> _decline;
  std::function<void()> _onClosed;
};

}  // namespace Vandrel::GameUtils
