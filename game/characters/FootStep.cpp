#include "game/characters/FootStep.h"

#include "engine/core/Instantiate.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/VdGameObjectExtensions.h"

ENGINE_REFLECT(FootStep) { t.Operation("DropFootStep", &FootStep::DropFootStep); }

void FootStep::Awake() {
  VDBehaviour::Awake();
  _character = GetComponent<Character>();
}

void FootStep::SetFootPrints() {
  _footPrint = VdGameObjectExtensions::GetChildGameObjectByNameRec(gameObject(), "FootStep");
  if (!_footPrint) return;
  for (engine::ParticleSystem* particles : _footPrint->GetComponentsInChildren<engine::ParticleSystem>(true))
    particles->SetStartColor(_color);
  // Mesh prints take the fighter's hue and keep their own opacity: a print is a faint mark.
  for (engine::MeshRenderer* print : _footPrint->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    engine::Color tinted = _color;
    tinted.a = print->color().a;
    print->SetColor(tinted);
  }
  _footPrint->SetActive(false);
}

void FootStep::Launch() { InvokeRepeating("DropFootStep", kInterval, kInterval); }

void FootStep::Cancel() { CancelInvoke("DropFootStep"); }

void FootStep::DropFootStep() {
  Character* fighter = _character.Get();
  if (!fighter || !fighter->CanDropFoot() || !_footPrint || !GAME || !GAME->trash()) return;
  engine::GameObject* print = engine::Instantiate(*_footPrint, GAME->trash());
  // The copy keeps the size the template has on the fighter (which is scaled), not its local scale.
  print->transform().SetLocalScale(_footPrint->transform().lossyScale() / GAME->trash()->lossyScale());
  print->transform().SetPosition(transform().position() + glm::vec3(0, 0.01f, 0));
  print->transform().SetEulerAngles(transform().eulerAngles() + glm::vec3(0, 180, 0));
  // The foot is picked while the copy is still hidden (as the template is), so that only the print
  // shown is switched on: the other one never comes to life.
  const bool even = _footStep % 2 == 0;
  if (engine::Transform* left = print->transform().GetChild(0)) left->gameObject().SetActive(even);
  if (engine::Transform* right = print->transform().GetChild(1)) right->gameObject().SetActive(!even);
  print->SetActive(true);
  ++_footStep;
  engine::Destroy(print, kPrintLife);
}
