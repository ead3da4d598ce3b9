/*
 * Drives two sliders from the player's kill count. Reset puts both at the current count; SetMenu
 * later moves only the new one, so the old one still shows where the player stood at Reset.
 * SetMenu reads the count before a win clears it, so the count must be up to date when it is
 * called.
 */
#include "game/ui/MenuKillCounter.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/core/Player.h"
#include "game/core/VDManager.h"
#include "game/services/I18nManager.h"

ENGINE_REFLECT(MenuKillCounter) {
  t.Field("oldSlider", &MenuKillCounter::oldSlider);
  t.Field("newSlider", &MenuKillCounter::newSlider);
  t.Field("description", &MenuKillCounter::description);
  t.Operation("Reset", &MenuKillCounter::Reset);
}

void MenuKillCounter::Awake() {
  VDBehaviour::Awake();
  for (engine::Slider* slider : {oldSlider.Get(), newSlider.Get()})
    if (slider) slider->maxValue = Player::KILLS_NEEDED;
}

void MenuKillCounter::Reset() {
  // The panel may not have been created yet (the end-of-game screen stays hidden until a game
  // ends): the sliders get their maximum here too, or the count would be clamped to the default range.
  int kills = PLAYER ? PLAYER->kills : 0;
  for (engine::Slider* slider : {oldSlider.Get(), newSlider.Get()}) {
    if (!slider) continue;
    slider->maxValue = Player::KILLS_NEEDED;
    slider->SetValueWithoutNotify(static_cast<float>(kills));
  }
}

void MenuKillCounter::SetMenu(bool won) {
  for (engine::Slider* slider : {newSlider.Get(), oldSlider.Get()}) {
    if (!slider) continue;
    // Scale 0 keeps the sliders out of sight until the pop at 2.5 s, which ends at 3.0 s, before
    // the fill runs from 3.2 s to 4.2 s.
    slider->transform().SetLocalScale(glm::vec3(0));
    engine::TweenScale(slider->transform(), glm::vec3(33), 0.5f).SetDelay(2.5f).SetEase(engine::Ease::OutBounce);
  }
  int kills = PLAYER ? PLAYER->kills : 0;
  if (engine::Slider* slider = newSlider.Get()) {
    // The callback tests a handle, so a slider destroyed before the fill ends is not touched.
    engine::Handle<engine::Slider> handle(slider);
    engine::TweenValue(*slider, slider->value(), static_cast<float>(kills), 1,
                       [handle](float v) {
                         if (handle) handle->SetValueWithoutNotify(v);
                       })
        .SetDelay(3.2f)
        .SetEase(engine::Ease::OutCubic);
  }
  if (won) {
    if (description) description->text.clear();
    // The tween already has its own copy of the count as its target, so the gauge still fills
    // after this reset.
    if (PLAYER) PLAYER->kills = 0;
    return;
  }
  using Vandrel::GameUtils::VDManager;
  VDManager* root = VDManager::instance.Get();
  auto* i18n = root ? root->i18nManager() : nullptr;
  std::string left = i18n ? i18n->GetString("kills left...") : std::string("kills left...");
  // Were KILLS_NEEDED 10, 4 kills would put 6 before the words.
  if (description) description->text = std::to_string(Player::KILLS_NEEDED - kills) + " " + left;
}
