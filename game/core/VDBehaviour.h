#pragma once
// VDBehaviour: the base of every scripted component of the game.
//
// It gives each component four things:
// - the five scene-wide services through static references (GAME, DATAMANAGER, RESOURCESMANAGER,
//   PLAYER, CAM), filled by the first component to be created, which scans the scene;
// - a quit-aware destruction hook (OnDestroyNotQuitting does not run while the game shuts down);
// - a one-shot delayed call, InvokeCallback;
// - the screen-scale helpers used by the heads-up display.
//
// Registration scan (the creation hook): when all five statics already hold live services, nothing
// happens. Otherwise the scene's root objects are visited in order; for each root, every static that
// is still empty takes the first component of its type on the root or below it (depth first,
// inactive objects included); the scan stops after the first root that completes the set. A static
// left empty stays empty until the next component's creation scans again. A service whose object has
// been destroyed reads as empty (the statics are weak handles).

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Game;
class DataManager;
class ResourcesManager;
class Player;
class Cam;
namespace Vandrel::GameUtils {
class VDManager;
}

class VDBehaviour : public engine::Component {
  ENGINE_COMPONENT(VDBehaviour, engine::Component)

 public:
  // The five services, in the order of the registration scan.
  static engine::Handle<Game> GAME;
  static engine::Handle<DataManager> DATAMANAGER;
  static engine::Handle<ResourcesManager> RESOURCESMANAGER;
  static engine::Handle<Player> PLAYER;
  static engine::Handle<Cam> CAM;

  /// Set when the application-quit notice arrives; the destruction that follows then skips
  /// OnDestroyNotQuitting.
  bool isQuitting = false;

  // Read-only views of the statics. Their setters ignore the assignment, so a component can never
  // replace a service by accident.
  Game* game() const;
  DataManager* dataManager() const;
  ResourcesManager* resourcesManager() const;
  Player* player() const;
  Cam* cam() const;
  Vandrel::GameUtils::VDManager* vdManager() const;
  void SetGame(Game*) {}
  void SetDataManager(DataManager*) {}
  void SetResourcesManager(ResourcesManager*) {}
  void SetPlayer(Player*) {}
  void SetCam(Cam*) {}
  void SetVdManager(Vandrel::GameUtils::VDManager*) {}

  /// Calls `lambda` once, `delay` seconds later: on the game clock (stretched by the time scale,
  /// stopped while it is stopped), or on real time when `unscaleTIme` is true. Never synchronous,
  /// not even with a delay of 0. Dropped if this component's object is deactivated or destroyed first.
  void InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme = false);

  /// Screen width in pixels / 1248 and screen height in pixels / 2688 (the reference canvas).
  static float ScreenScaleW();
  static float ScreenScaleH();

  /// Runs the registration scan now (the creation hook calls it).
  static void RegisterServices();
  /// Empties the five statics (tests that build one scene after another use it).
  static void ClearServices();

 protected:
  void Awake() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;
  /// Clean-up that must not run while the application shuts down.
  virtual void OnDestroyNotQuitting() {}
};
