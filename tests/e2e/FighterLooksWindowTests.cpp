// [E2E][Window][Looks] How fighters, their weapons and their deaths look from the game camera, in a
// real X window under Xvfb: the shipped game scene, staged. Play starts, the pedestals are put away,
// the bots stand still, and every fighter is made invincible so that nobody's blade ends the scene
// early. Then:
// - weapons-1.png .. weapons-3.png: the player's fighter and three bots around it facing the camera,
//   holding the eleven kinds between them (swords in both hands);
// - strike-axe-raised.png, strike-hammer-blow.png, strike-swords-blow.png: the player's fighter
//   facing a bot, caught in its attack clip with the arm raised, and at the blow;
// - ragdoll-1.png, ragdoll-2.png: two bots killed, lying where their ragdolls fell.
// The pictures go to $BRAWL_SHOTS_DIR when it is set, else to the test's working folder; the test
// checks what they show (who holds what, the clip's moment, the bodies on the floor, in view).
//
// The test runs itself again under xvfb-run (skipped when xvfb-run is missing).

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathConventions.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Window.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiSystem.h"
#include "game/ai/IAPlayer.h"
#include "game/characters/AnimatorManager.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/GameTypes.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VDManager.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponSocle.h"
#include "tests/e2e/SelfUnderXvfb.h"
#include "tests/game/ArenaWorld.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kChildVariable = "BRAWL_E2E_UNDER_XVFB";
constexpr int kUpperLayer = 2;  // the fighter controller's "Upper" layer, where the attack clip plays

fs::path ContentDir() {
  if (const char* binary = std::getenv("BRAWL_BINARY_DIR"); binary && fs::is_directory(fs::path(binary) / "content"))
    return fs::path(binary) / "content";
  return fs::path(BRAWL_SOURCE_TREE) / "content";
}

fs::path ShotsDir() {
  const char* dir = std::getenv("BRAWL_SHOTS_DIR");
  fs::path path = dir && *dir ? fs::path(dir) : fs::current_path();
  fs::create_directories(path);
  return path;
}

Weapon* CatalogueWeapon(const std::string& kind) {
  for (const auto& w : VDBehaviour::RESOURCESMANAGER->weapons())
    if (w && w->WeaponKind() == kind) return w.Get();
  return nullptr;
}

void StageAndShoot() {
  std::string error;
  engine::WindowOptions options;  // the game's window: 540 x 1170 points
  std::unique_ptr<engine::Window> window = engine::Window::Create(options, &error);
  ASSERT_NE(window, nullptr) << error;
  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Create({}, &error);
  ASSERT_NE(renderer, nullptr) << error;

  engine::RegisterEngineTypes();
  RegisterGameTypes();
  VDBehaviour::ClearServices();
  Vandrel::GameUtils::VDManager::instance = nullptr;
  engine::Preferences::Use(engine::KeyValueStore::OpenInMemory());
  engine::Preferences::Store().SetInt("GDPR_ADS1", 1);  // the ads consent answered: no dialog on top
  engine::Random::InitState(5);
  engine::Resources resources(ContentDir());
  resources.MakeCurrent();

  const glm::ivec2 size = window->DrawableSize();
  engine::Screen::SetSize(size.x, size.y);
  engine::Scene scene;
  engine::AudioSystem::Open(scene, engine::AudioMode::None);
  ASSERT_TRUE(resources.LoadScene("Scenes/Game", scene)) << resources.lastError();
  engine::RenderSystem::Of(scene).Attach(*renderer);

  auto frame = [&] {
    for (const engine::InputEvent& e : window->PollEvents())
      if (engine::UiSystem* ui = scene.GetSystem<engine::UiSystem>()) ui->HandleEvent(e);
    scene.Tick(1 / 60.0f);
  };
  auto frames = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      frame();
      window->SwapBuffers();
    }
  };
  const fs::path shots = ShotsDir();
  std::vector<std::string> written;
  // Draws one more frame and saves it.
  auto shoot = [&](const std::string& name) {
    frame();
    engine::Image picture = engine::Screenshot::ReadFramebuffer(size);
    EXPECT_TRUE(picture.WritePng((shots / name).string(), &error)) << error;
    written.push_back(name);
    window->SwapBuffers();
  };

  frames(1.0f);  // Home
  Game* game = VDBehaviour::GAME.Get();
  game->SetState(Game::States::Playing);
  for (WeaponSocle* socle : game->gameObject().GetComponentsInChildren<WeaponSocle>())
    socle->gameObject().SetActive(false);
  const std::vector<Character*> fighters = game->map()->GetCharacters();
  ASSERT_GE(fighters.size(), 4u);
  Character* you = fighters[0];
  ASSERT_TRUE(you->IsPlayer());
  auto hold = [&] {
    for (Character* c : fighters) {
      if (IAPlayer* bot = c->GetAgent()) bot->Stop();
      c->SetInvincibility(1e6f);
    }
  };
  hold();
  // Fighters 4 and 5 wait at the back, out of the pictures.
  for (size_t i = 4; i < fighters.size(); ++i)
    ArenaWorld::Place(*fighters[i], {-5.0f + static_cast<float>(i), 0, -6}, 0);

  // The group the camera frames: the player's fighter in the middle with a bot either side 1.7 m
  // away (their name labels apart) and one 3 m in front (its label falls between them), all facing
  // the camera (heading 0 looks along +z, towards it).
  const std::array<glm::vec3, 4> spots{glm::vec3(0, 0, 2.5f), glm::vec3(-1.7f, 0, 2.5f), glm::vec3(1.7f, 0, 2.5f),
                                       glm::vec3(0, 0, 5.5f)};  // you, then bots 1 to 3
  auto arm = [&](const std::array<const char*, 4>& kinds) {
    for (size_t i = 0; i < 4; ++i) {
      Weapon* weapon = CatalogueWeapon(kinds[i]);
      ASSERT_NE(weapon, nullptr) << kinds[i];
      fighters[i]->SetWeapon(*weapon);
      ArenaWorld::Place(*fighters[i], spots[i], 0);
    }
    hold();
    frames(2.0f);  // the pick-up animation, and the camera settles on the new zoom
    for (size_t i = 0; i < 4; ++i) {
      ArenaWorld::Place(*fighters[i], spots[i], 0);
      ASSERT_NE(fighters[i]->GetWeapon(), nullptr);
      EXPECT_EQ(fighters[i]->GetWeapon()->WeaponKind(), kinds[i]);
      EXPECT_TRUE(fighters[i]->IsVisibleOnScreen(0)) << kinds[i] << " in the picture";
    }
  };
  const std::array<std::array<const char*, 4>, 3> sets{{{"Swords", "Spear", "Bomb", "Massue"},
                                                        {"ChainSaw", "Knife", "Shield", "Axe"},
                                                        {"Hammer", "Bat", "Bow", "Spear"}}};
  for (size_t s = 0; s < sets.size(); ++s) {
    arm(sets[s]);
    shoot("weapons-" + std::to_string(s + 1) + ".png");
  }
  EXPECT_EQ(you->GetWeapon()->weaponPosition, Weapon::WeaponPosition::Right);
  arm(sets[0]);
  int swords = 0;
  for (const Weapon* w : you->gameObject().GetComponentsInChildren<Weapon>())
    if (w->WeaponKind() == "Swords") ++swords;
  EXPECT_EQ(swords, 2) << "a sword in each hand";

  // The strike, seen from the side: the player's fighter faces a bot 1.7 m to its right and is
  // caught in its attack clip, once with the arm raised before the blow and once at the blow (the
  // clip's strike event is at 0.55 of it).
  struct Strike {
    const char* kind;
    const char* picture;
    float from, to;  // the clip's phase to catch
  };
  for (const Strike& strike :
       {Strike{"Axe", "strike-axe-raised.png", 0.4f, 0.47f}, Strike{"Hammer", "strike-hammer-blow.png", 0.5f, 0.56f},
        Strike{"Swords", "strike-swords-blow.png", 0.5f, 0.56f}}) {
    arm({strike.kind, "Spear", "Swords", "Knife"});
    ArenaWorld::Place(*you, spots[0], 90);
    ArenaWorld::Place(*fighters[2], spots[0] + glm::vec3(1.7f, 0, 0), -90);
    ArenaWorld::Place(*fighters[1], {-4, 0, -5}, 0);
    ArenaWorld::Place(*fighters[3], {4, 0, -5}, 0);
    frames(0.5f);
    engine::Animator* animator = you->animatorManager()->animator();
    float phase = -1;
    for (int i = 0; i < 240; ++i) {
      const float t = animator->GetNormalizedTime(kUpperLayer);
      phase = t - std::floor(t);
      if (phase > strike.from && phase < strike.to) break;
      frames(1 / 60.0f);
    }
    EXPECT_EQ(animator->GetCurrentClipName(kUpperLayer), std::string("Att") + strike.kind);
    EXPECT_GT(phase, strike.from);
    EXPECT_LT(phase, strike.to);
    EXPECT_TRUE(fighters[2]->isAlive()) << "invincible: the blow leaves the scene as it is";
    shoot(strike.picture);
  }

  // Deaths: bots 1 and 2 killed as a blow from behind them would (the push sends them towards the
  // camera, into the picture).
  arm({"Swords", "Spear", "Massue", "Bat"});
  ArenaWorld::Place(*fighters[3], {4, 0, -5}, 0);  // out of the way
  engine::GameObject* blow = scene.CreateGameObject("Blow");
  for (size_t i : {1, 2}) {
    blow->transform().SetPosition(fighters[i]->transform().position() - glm::vec3(0, 0, 1));
    fighters[i]->KilledBy(blow->transform(), you, 30);
  }
  frames(2.5f);
  for (size_t i : {1, 2}) {
    EXPECT_FALSE(fighters[i]->isAlive());
    const glm::vec3 hips = fighters[i]->ragdoll->position();
    EXPECT_LT(hips.y, 0.4f) << "lying on the floor";
    EXPECT_TRUE(fighters[i]->IsVisibleOnScreen(0.05f)) << "in the picture";
  }
  shoot("ragdoll-1.png");
  // The player's fighter steps back towards the camera for a second look.
  ArenaWorld::Place(*you, you->transform().position() + glm::vec3(0, 0, 1.2f), 180);
  frames(1.5f);
  shoot("ragdoll-2.png");

  for (const std::string& name : written) EXPECT_GT(fs::file_size(shots / name), 10000u) << name;
  std::printf("[ looks ] %zu pictures in %s\n", written.size(), shots.string().c_str());

  scene.Quit();
  engine::RenderSystem::Of(scene).Detach();
  VDBehaviour::ClearServices();
}

TEST(FighterLooksWindowTest, WeaponsStrikesAndRagdollsFromTheGameCamera) {
  if (std::getenv(kChildVariable)) {
    StageAndShoot();
    return;
  }
  test_support::RunSelfUnderXvfb(kChildVariable, "FighterLooksWindowTest.*");
}

}  // namespace
