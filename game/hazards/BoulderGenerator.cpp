/*
 * Drops boulders at intervals once play starts. The state change reaches Launch, which sets up a
 * repeating call to GenerateBoulder; OnDestroy cancels it.
 */
#include "game/hazards/BoulderGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/core/ResourcesManager.h"

ENGINE_REFLECT(BoulderGenerator) { t.Operation("GenerateBoulder", &BoulderGenerator::GenerateBoulder); }

void BoulderGenerator::Awake() {
  VDBehaviour::Awake();
  _subscription.Subscribe(GAME.Get(), [this](Game::States s) { Launch(s); });
}

void BoulderGenerator::OnDestroy() {
  CancelInvoke();
  _subscription.Unsubscribe();
  VDBehaviour::OnDestroy();
}

void BoulderGenerator::Launch(Game::States state) {
  if (state != Game::States::Playing) return;
  // The method is given by name, so renaming GenerateBoulder means changing this string too.
  InvokeRepeating("GenerateBoulder", FIRST_DELAY, PERIOD);
}

void BoulderGenerator::GenerateBoulder() {
  engine::GameObject* prefab =
      RESOURCESMANAGER ? RESOURCESMANAGER->GetPrefab(ResourcesManager::BOULDER_PREFAB) : nullptr;
  // No template means no boulder this time; the repeating call goes on.
  if (!prefab) return;
  engine::GameObject* boulder =
      engine::Instantiate(*prefab, transform().position(), glm::quat(1, 0, 0, 0), &transform());
  engine::Transform& t = boulder->transform();
  // Shifts the stone along its own right axis, by up to SPREAD either way.
  t.SetPosition(t.position() + t.right() * engine::Random::Range(-SPREAD, SPREAD));
}
