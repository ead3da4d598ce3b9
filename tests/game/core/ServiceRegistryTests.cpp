// The service registry every game component reaches, and the delayed call.

#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "game/camera/Cam.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Player.h"
#include "game/core/ResourcesManager.h"

namespace {

/// Counts scans (by watching the statics) and records its destruction hook.
class Probe : public VDBehaviour {
  ENGINE_COMPONENT(Probe, VDBehaviour)
 public:
  // Shared by all probes, so the count outlives the probe that raised it.
  static inline int cleanups = 0;

 protected:
  void OnDestroyNotQuitting() override { ++cleanups; }
};
// No fields to reflect, but the type still needs its definition.
ENGINE_REFLECT(Probe) {}

class ServiceRegistryTest : public ::testing::Test {
 protected:
  // The services are statics and outlast a test's scene, so they are emptied on both sides of each
  // test. The count is reset here because probes still in the scene are destroyed only after
  // TearDown, when the fixture's members go.
  void SetUp() override {
    VDBehaviour::ClearServices();
    Probe::cleanups = 0;
  }
  void TearDown() override { VDBehaviour::ClearServices(); }

  /// The five services as detached objects, so that nothing runs until they join the scene.
  std::vector<std::unique_ptr<engine::GameObject>> Services(bool camInactive) {
    // Ownership sits in this list until AddRoots takes it. The Rig must stay the last entry: the
    // test without a camera drops it with pop_back.
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    auto game = engine::GameObject::CreateDetached("Game");
    game->AddComponent<Game>();
    roots.push_back(std::move(game));
    auto data = engine::GameObject::CreateDetached("Data");
    data->AddComponent<DataManager>();
    auto resources = engine::GameObject::CreateDetached("Resources");
    resources->AddComponent<ResourcesManager>();
    data->AdoptChild(std::move(resources));  // below another root: found depth first
    roots.push_back(std::move(data));
    auto player = engine::GameObject::CreateDetached("Player");
    player->AddComponent<Player>();
    roots.push_back(std::move(player));
    auto rig = engine::GameObject::CreateDetached("Rig");
    auto cam = engine::GameObject::CreateDetached("Cam");
    cam->AddComponent<Cam>();
    // Only the parent is switched off. Cam's own flag stays on, and it is inactive through the
    // hierarchy alone.
    if (camInactive) rig->SetActive(false);
    rig->AdoptChild(std::move(cam));
    roots.push_back(std::move(rig));
    return roots;
  }

  engine::Scene scene;
};

TEST_F(ServiceRegistryTest, FirstCreatedComponentFillsAllFiveEvenFromAnInactiveObject) {
  scene.AddRoots(Services(/*camInactive=*/true));
  ASSERT_TRUE(VDBehaviour::GAME);
  EXPECT_TRUE(VDBehaviour::DATAMANAGER);
  EXPECT_TRUE(VDBehaviour::RESOURCESMANAGER);
  EXPECT_TRUE(VDBehaviour::PLAYER);
  ASSERT_TRUE(VDBehaviour::CAM) << "the scan includes inactive objects";
  EXPECT_FALSE(VDBehaviour::CAM->gameObject().activeInHierarchy());
  EXPECT_EQ(VDBehaviour::CAM->awakened(), false) << "found, though its own creation waits for activation";
}

TEST_F(ServiceRegistryTest, LaterComponentsFindTheServicesSetAndServicesReadEmptyOnceDestroyed) {
  scene.AddRoots(Services(false));
  // A handle and not a raw pointer, so that it can be compared with what the probe reads while the
  // Game lives.
  engine::Handle<Game> game = VDBehaviour::GAME;
  auto* probe = scene.CreateGameObject("Probe")->AddComponent<Probe>();
  EXPECT_EQ(probe->game(), game.Get());
  probe->SetGame(nullptr);  // the setter ignores the assignment
  EXPECT_EQ(probe->game(), game.Get());

  engine::DestroyImmediate(&game->gameObject());
  EXPECT_EQ(probe->game(), nullptr) << "a destroyed service counts as empty";
  // A new Game appears; the next creation scans again and finds it.
  scene.CreateGameObject("Game2")->AddComponent<Game>();
  EXPECT_NE(VDBehaviour::GAME.Get(), nullptr);
  EXPECT_EQ(VDBehaviour::GAME->gameObject().name(), "Game2");
}

TEST_F(ServiceRegistryTest, MissingServiceStaysEmptyWithoutComplaint) {
  auto roots = Services(false);
  // Removes the Rig, and with it the Cam it owns, before anything joins the scene.
  roots.pop_back();  // no camera
  scene.AddRoots(std::move(roots));
  EXPECT_TRUE(VDBehaviour::GAME);
  EXPECT_FALSE(VDBehaviour::CAM);
}

TEST_F(ServiceRegistryTest, QuittingSkipsTheCleanUpHookButDestructionRunsIt) {
  scene.AddRoots(Services(false));
  // AddComponent returns the probe, so this destroys the component itself and the hook must run
  // for that too.
  engine::DestroyImmediate(scene.CreateGameObject("A")->AddComponent<Probe>());
  EXPECT_EQ(Probe::cleanups, 1);
  scene.CreateGameObject("B")->AddComponent<Probe>();
  scene.CreateGameObject("C")->AddComponent<Probe>();
  scene.Quit();
  // B and C were both alive at the quit; had their hooks run, the count would be 3.
  EXPECT_EQ(Probe::cleanups, 1) << "no clean-up while the application shuts down";
}

TEST_F(ServiceRegistryTest, InvokeCallbackRunsOnALaterFrameAndNeverOnADeactivatedObject) {
  auto* probe = scene.CreateGameObject("P")->AddComponent<Probe>();
  int calls = 0;
  probe->InvokeCallback(0, [&] { ++calls; });
  // Even a delay of 0 waits for a tick and does not run inside the call.
  EXPECT_EQ(calls, 0);
  scene.Tick(1 / 60.0f);
  EXPECT_EQ(calls, 1);

  probe->InvokeCallback(0.5f, [&] { ++calls; });
  scene.Tick(0.1f);
  // Switched off 0.1 s into a 0.5 s delay and straight on again: the call is dropped for good, not
  // paused. The ten ticks below add 1 s, well past the 0.4 s that was left, and the count stays at
  // the 1 of the first call.
  probe->gameObject().SetActive(false);
  probe->gameObject().SetActive(true);
  for (int i = 0; i < 10; ++i) scene.Tick(0.1f);
  EXPECT_EQ(calls, 1);
}

TEST_F(ServiceRegistryTest, ScreenScalesAgainstTheReferenceCanvas) {
  engine::Screen::SetSize(1248, 2688);
  EXPECT_FLOAT_EQ(VDBehaviour::ScreenScaleH(), 1.0f);
  EXPECT_FLOAT_EQ(VDBehaviour::ScreenScaleW(), 1.0f);
  // Half the reference in both directions: 624 / 1248 and 1344 / 2688 are each 0.5.
  engine::Screen::SetSize(624, 1344);
  EXPECT_FLOAT_EQ(VDBehaviour::ScreenScaleH(), 0.5f);
  EXPECT_FLOAT_EQ(VDBehaviour::ScreenScaleW(), 0.5f);
}

TEST_F(ServiceRegistryTest, GameEntersHomeOnceBeforeItsFirstFrame) {
  scene.AddRoots(Services(false));
  std::vector<Game::States> seen;
  // Subscribing before the first tick matters: the state is still None, so the listener misses no
  // change. The second tick shows that Home is not entered again.
  VDBehaviour::GAME->onStateChanged.Subscribe([&](Game::States s) { seen.push_back(s); });
  EXPECT_EQ(VDBehaviour::GAME->state(), Game::States::None);
  scene.Tick(1 / 60.0f);
  scene.Tick(1 / 60.0f);
  EXPECT_EQ(seen, std::vector<Game::States>{Game::States::Home});
  VDBehaviour::GAME->SetState(Game::States::Home);
  EXPECT_EQ(seen.size(), 1u) << "writing the current state again is ignored";
}

}  // namespace
