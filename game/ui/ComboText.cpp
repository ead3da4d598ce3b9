/*
 * Replays one text label: each display starts from Reset, then scales the label up and fades it,
 * both tweens ending at 2 s.
 */
#include "game/ui/ComboText.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/core/VDManager.h"
#include "game/services/I18nManager.h"

ENGINE_REFLECT(ComboText) { t.Operation("Reset", &ComboText::Reset); }

void ComboText::Start() {
  _text = GetComponent<engine::Text>();
  // The label's starting colour is kept here because the fade leaves the label itself at alpha 0.
  if (_text) _color = _text->color;
  Reset();
}

void ComboText::Reset() {
  // Tweens stop before scale and colour are written; one still running would overwrite them on its
  // next step.
  engine::KillTweens(transform(), false);
  if (!_text) return;
  engine::KillTweens(*_text, false);
  _text->transform().SetLocalScale(glm::vec3(0));
  _color.a = 1;
  _text->color = _color;
}

void ComboText::DisplayComboText(const std::string& text) {
  Reset();
  if (!_text) return;
  auto* root = Vandrel::GameUtils::VDManager::instance.Get();
  auto* i18n = root ? root->i18nManager() : nullptr;
  _text->text = i18n ? i18n->GetString(text) : text;
  engine::TweenScale(_text->transform(), glm::vec3(1.5f), 2);
  engine::Color faded = _color;
  faded.a = 0;
  engine::TweenColor(
      *_text, [](engine::Text& t) { return t.color; }, [](engine::Text& t, const engine::Color& c) { t.color = c; },
      faded, 1)
      .SetDelay(1);
}
