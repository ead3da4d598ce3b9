/*
 * Sequences the end-of-game panels. SetButtonText must come before Display, because Display tells
 * a win from a loss by the stored label. The rank panel follows through a delayed call that Hide
 * cancels.
 */
#include "game/ui/MenuWin.h"

#include "engine/core/GameObject.h"
#include "game/core/VDManager.h"
#include "game/services/I18nManager.h"
#include "game/ui/MenuKillCounter.h"
#include "game/ui/MenuRank.h"
#include "game/ui/MenuUnlock.h"

ENGINE_REFLECT(MenuWin) {
  t.Field("bNext", &MenuWin::bNext);
  t.Field("menuRank", &MenuWin::menuRank);
  t.Field("menuUnlock", &MenuWin::menuUnlock);
  t.Field("menuKillCounter", &MenuWin::menuKillCounter);
  t.Operation("DisplayMenuRank", &MenuWin::DisplayMenuRank);
}

void MenuWin::Start() {
  // First start: the panels wait for their moment. (Display already asked for the rank panel.)
  if (menuRank) menuRank->AMenu::Hide();
  if (menuUnlock) menuUnlock->Hide();
  if (bNext) bNext->gameObject().SetActive(false);
}

void MenuWin::Display() {
  AMenu::Display();
  Invoke("DisplayMenuRank", RANK_DELAY);
  if (bNext) bNext->gameObject().SetActive(false);
  if (menuKillCounter) {
    menuKillCounter->Display();
    // The untranslated label is compared, so the result does not depend on the language; any other
    // label counts as a loss.
    menuKillCounter->SetMenu(_buttonText == "Next");
  }
}

void MenuWin::Hide() {
  AMenu::Hide();
  // Without this, hiding the screen during the delay would let the rank panel appear afterwards.
  CancelInvoke("DisplayMenuRank");
  if (menuRank) menuRank->AMenu::Hide();
}

void MenuWin::DisplayMenuRank() {
  if (menuRank) menuRank->Display();
}

void MenuWin::SetButtonText(const std::string& text) {
  _buttonText = text;
  using Vandrel::GameUtils::VDManager;
  VDManager* root = VDManager::instance.Get();
  auto* i18n = root ? root->i18nManager() : nullptr;
  if (menuRank) menuRank->SetButtonText(i18n ? i18n->GetString(text) : text);
}
