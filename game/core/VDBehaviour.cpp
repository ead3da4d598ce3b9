/*
 * Gives components a shared way to reach the game's services. Creating a component runs the scan,
 * which fills the static handles from the active scene; the accessors then turn those handles into
 * plain pointers, null while a service is missing. A subclass that overrides Awake or OnDestroy
 * has to call the version here, or it loses the scan or the quit check.
 */
#include "game/core/VDBehaviour.h"

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "game/camera/Cam.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Player.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VDManager.h"

engine::Handle<Game> VDBehaviour::GAME;
engine::Handle<DataManager> VDBehaviour::DATAMANAGER;
engine::Handle<ResourcesManager> VDBehaviour::RESOURCESMANAGER;
engine::Handle<Player> VDBehaviour::PLAYER;
engine::Handle<Cam> VDBehaviour::CAM;

ENGINE_REFLECT(VDBehaviour) {}

Game* VDBehaviour::game() const { return GAME.Get(); }
DataManager* VDBehaviour::dataManager() const { return DATAMANAGER.Get(); }
ResourcesManager* VDBehaviour::resourcesManager() const { return RESOURCESMANAGER.Get(); }
Player* VDBehaviour::player() const { return PLAYER.Get(); }
Cam* VDBehaviour::cam() const { return CAM.Get(); }
// Not one of the scanned five: it reads the instance VDManager sets for itself, so ClearServices
// leaves it alone.
Vandrel::GameUtils::VDManager* VDBehaviour::vdManager() const { return Vandrel::GameUtils::VDManager::instance.Get(); }

namespace {
template <class T>
void FillFrom(engine::GameObject& root, engine::Handle<T>& slot) {
  if (!slot) slot = root.GetComponentInChildren<T>(true);
}
bool AllFilled() {
  return VDBehaviour::GAME && VDBehaviour::DATAMANAGER && VDBehaviour::RESOURCESMANAGER && VDBehaviour::PLAYER &&
         VDBehaviour::CAM;
}
}  // namespace

void VDBehaviour::RegisterServices() {
  // Once the set is complete, creating a component costs five handle checks instead of a walk
  // through the scene.
  if (AllFilled()) return;
  engine::Scene* scene = engine::Scene::ActiveOrNull();
  if (!scene) return;
  for (engine::GameObject* root : scene->GetRootGameObjects()) {
    FillFrom(*root, GAME);
    FillFrom(*root, DATAMANAGER);
    FillFrom(*root, RESOURCESMANAGER);
    FillFrom(*root, PLAYER);
    FillFrom(*root, CAM);
    if (AllFilled()) return;
  }
}

void VDBehaviour::ClearServices() {
  GAME = nullptr;
  DATAMANAGER = nullptr;
  RESOURCESMANAGER = nullptr;
  PLAYER = nullptr;
  CAM = nullptr;
}

void VDBehaviour::Awake() { RegisterServices(); }

void VDBehaviour::OnApplicationQuit() { isQuitting = true; }

void VDBehaviour::OnDestroy() {
  // The flag belongs to this component, so the quit notice must reach it before its destruction
  // does.
  if (!isQuitting) OnDestroyNotQuitting();
}

void VDBehaviour::InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme) {
  StartDelayed(delay, std::move(lambda), unscaleTIme);
}

// A screen 624 pixels wide gives 0.5, one 2496 wide gives 2.
float VDBehaviour::ScreenScaleW() { return static_cast<float>(engine::Screen::width()) / 1248.0f; }
float VDBehaviour::ScreenScaleH() { return static_cast<float>(engine::Screen::height()) / 2688.0f; }
