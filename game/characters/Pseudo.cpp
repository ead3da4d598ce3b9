/*
 * Drives a nickname label through its handle: billboard mode on creation, the text on Init, and a
 * scale tween when it disappears. Each of these does nothing while the handle is empty.
 */
#include "game/characters/Pseudo.h"

#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

ENGINE_REFLECT(Pseudo) {
  t.Field("pseudo", &Pseudo::pseudo);
  t.Operation("Disapear", &Pseudo::Disapear);
}

void Pseudo::Awake() {
  VDBehaviour::Awake();
  LookAtCamera();
}

void Pseudo::LookAtCamera() {
  if (engine::TextMesh* label = pseudo.Get()) label->billboard = true;
}

void Pseudo::Init(const std::string& name) {
  if (engine::TextMesh* label = pseudo.Get()) label->text = name;
}

void Pseudo::Disapear() {
  engine::TextMesh* label = pseudo.Get();
  if (!label) return;
  engine::Transform& t = label->transform();
  engine::TweenManager& tweens = engine::TweenManager::For(t);
  engine::Sequence sequence = tweens.CreateSequence();
  // The target is computed from the scale at the time of the call: a label at 0.5 grows to 0.6
  // before the second step shrinks it.
  sequence.Append(tweens.Scale(t, t.localScale() * 1.2f, 0.2f));
  sequence.Append(tweens.Scale(t, glm::vec3(0), 0.5f));
}
