/*
 * Shows or hides a menu through its object's active state, and sends screen changes through the
 * ads manager when there is one.
 */
#include "game/core/AMenu.h"

#include "engine/core/GameObject.h"
#include "game/core/VDManager.h"
#include "game/services/AdsManager.h"

ENGINE_REFLECT(AMenu) {
  t.Operation("Display", &AMenu::Display);
  t.Operation("Hide", &AMenu::Hide);
}

void AMenu::Display() { gameObject().SetActive(true); }
void AMenu::Hide() { gameObject().SetActive(false); }

void AMenu::LeaveThroughInterstitial(std::function<void()> change) {
  using Vandrel::GameUtils::VDManager;
  if (VDManager* root = VDManager::instance.Get())
    if (auto* ads = root->adsManager()) {
      ads->ShowInterstitial(std::move(change), -1, false);
      // Without this return, the code below would go on to use `change` after it was moved from.
      return;
    }
  if (change) change();
}
