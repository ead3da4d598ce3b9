/*
 * Plays a word as two chained scale tweens on tMessage. ShowMessage sets the starting pose and
 * text, and the end of its tween calls HideMessage, which shrinks the text to zero. Both first
 * clear tweens and timed calls left by the previous word.
 */
#include "game/ui/ShowMessages.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

ENGINE_REFLECT(ShowMessages) {
  t.Field("tMessage", &ShowMessages::tMessage);
  t.Operation("HideMessage", &ShowMessages::HideMessage);
}

void ShowMessages::Awake() {
  VDBehaviour::Awake();
  if (tMessage) tMessage->transform().SetLocalScale(glm::vec3(0));
}

void ShowMessages::ShowMessage(const std::string& text) {
  if (!tMessage) return;
  CancelTimedCalls();
  engine::Transform& t = tMessage->transform();
  engine::KillTweens(t, false);
  t.SetLocalScale(glm::vec3(1.3f));
  int tilt = engine::Random::Range(-20, 20);  // -20..19
  t.SetLocalRotation(glm::angleAxis(glm::radians(static_cast<float>(tilt)), glm::vec3(0, 0, 1)));
  tMessage->text = text;
  // The tween's callback may outlive this component, so it holds a handle and tests it.
  engine::Handle<ShowMessages> self(this);
  engine::TweenScale(t, glm::vec3(1), 0.8f).SetEase(engine::Ease::OutElastic).OnComplete([self] {
    if (self) self->HideMessage();
  });
}

void ShowMessages::HideMessage() {
  if (!tMessage) return;
  engine::Transform& t = tMessage->transform();
  engine::KillTweens(t, true);
  CancelTimedCalls();
  engine::TweenScale(t, glm::vec3(0), 0.2f).SetDelay(0.3f);
}
