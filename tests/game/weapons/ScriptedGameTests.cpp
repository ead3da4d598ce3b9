// [Combat][Flow] Scripted games on the shipped content, headless, with a fixed seed: the game scene,
// the first level's arena, the real fighters, pedestals, screens and publisher services.
//
// The player's fighter is steered as the joystick steers it (one Character::Move a frame towards a
// point). Where walking is not what a scenario is about, fighters are placed directly: a victim is
// put where a held weapon is, and the contact rules do the rest, as in play.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Clock.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/ResourcesManager.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/MenuGame.h"
#include "game/ui/MenuRank.h"
#include "game/ui/MenuWin.h"
#include "game/ui/ShowMessages.h"
#include "game/ui/UIRescue.h"
#include "game/weapons/Arrow.h"
#include "game/weapons/Ball.h"
#include "game/weapons/ExplosiveBomb.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponSocle.h"
#include "game/weapons/WeaponSounds.h"
#include "tests/game/ArenaWorld.h"

namespace {

namespace fs = std::filesystem;
using Vandrel::GameUtils::SoundManager;
using Vandrel::GameUtils::VDManager;

/// The shipped game with its event log written to a scratch file and every sound request recorded.
class ScriptedGame : public ::testing::Test {
 protected:
  struct SoundRequest {
    std::string song;
    std::string key;
  };

  void SetUp() override {
    scratch = fs::temp_directory_path() / ("brawl-scripted-game-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    tracePath = scratch / "trace.jsonl";
    ASSERT_TRUE(engine::Trace::Open(tracePath.string()));
    world = std::make_unique<ArenaWorld>();
    ASSERT_TRUE(world->loaded);
    SoundManager* sounds = VDManager::instance->soundManager();
    ASSERT_NE(sounds, nullptr);
    sounds->onEffectRequested = [this](const std::string& song, const SoundManager::SoundEffectSetup& setup) {
      requests.push_back({song, setup.key});
    };
  }
  void TearDown() override {
    world.reset();
    engine::Trace::Close();
    fs::remove_all(scratch);
  }

  /// The event log so far, one object a line.
  std::vector<nlohmann::json> Events() const {
    std::vector<nlohmann::json> events;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
  }
  /// The events named `ev` whose fields include every field of `fields`.
  std::vector<nlohmann::json> EventsLike(const std::string& ev, const nlohmann::json& fields) const {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& e : Events()) {
      if (e.value("ev", "") != ev) continue;
      bool all = true;
      for (auto it = fields.begin(); it != fields.end(); ++it) all = all && e.contains(it.key()) && e[it.key()] == *it;
      if (all) found.push_back(e);
    }
    return found;
  }
  int Requests(const std::string& song, const std::string& key) const {
    int n = 0;
    for (const SoundRequest& r : requests) n += r.song == song && r.key == key;
    return n;
  }

  /// The catalogue's weapon of `kind`.
  static Weapon* CatalogueWeapon(const std::string& kind) {
    for (const engine::Handle<Weapon>& w : VDBehaviour::RESOURCESMANAGER->weapons())
      if (w && w->WeaponKind() == kind) return w.Get();
    return nullptr;
  }

  /// Heading from `from` towards `to`, as Character::Move takes it [Units: degrees].
  static float HeadingTo(const glm::vec3& from, const glm::vec3& to) {
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
  }

  /// Where a fighter's feet go for its body to overlap `fighter`'s held weapon: under the middle of the
  /// weapon's collider, raised when the weapon is held high (a fighter's middle is 0.9 m up).
  static glm::vec3 IntoWeaponOf(const Character& fighter) {
    const glm::vec3 blade = fighter.GetWeapon()->GetComponentInChildren<engine::Collider>()->bounds().center();
    return {blade.x, std::max(0.0f, blade.y - 0.9f), blade.z};
  }
  /// Puts `victim` into `killer`'s held weapon and steps until it is dead (at most 1 s).
  bool PutIntoWeaponOf(Character& victim, const Character& killer) {
    ArenaWorld::Place(victim, IntoWeaponOf(killer));
    for (int i = 0; i < 50 && victim.isAlive(); ++i) world->Steps(1);
    return !victim.isAlive();
  }

  /// The end screen's button label once the rank panel is up.
  std::string EndButtonLabel() {
    world->Seconds(MenuWin::RANK_DELAY + 0.5f);
    MenuRank* rank = world->game()->menuWin->menuRank.Get();
    engine::Text* label = rank->bNextRank->gameObject().GetComponentInChildren<engine::Text>(true);
    return rank->gameObject().activeInHierarchy() && label ? label->text : "";
  }

  fs::path scratch;
  fs::path tracePath;
  std::unique_ptr<ArenaWorld> world;
  std::vector<SoundRequest> requests;
};

TEST_F(ScriptedGame, ThePlayerWalksToAPedestalTakesItsWeaponKillsWithItTakesTheCrownAndWins) {
  world->Play();  // the bots stand still
  Game* game = world->game();
  Character* you = world->you();
  const std::vector<Character*> fighters = world->map()->GetCharacters();
  ASSERT_EQ(fighters.size(), 6u);
  ASSERT_EQ(VDBehaviour::DATAMANAGER->GetLevel(), 1);

  // A bot takes the lead first: it kills another bot with a spear and wears the crown.
  Character* leader = fighters[1];
  Character* firstVictim = fighters[2];
  ArenaWorld::Place(*leader, {0, 0, -3});
  world->Seconds(1.6f);  // every fighter's start-of-play invincibility is over
  leader->SetWeapon(*CatalogueWeapon("Spear"));
  world->Steps(1);
  ASSERT_TRUE(PutIntoWeaponOf(*firstVictim, *leader));
  world->Seconds(0.4f);  // a crown check
  EXPECT_TRUE(leader->crown->activeSelf());
  EXPECT_FALSE(you->crown->activeSelf());
  leader->RemoveWeapons();  // it will be a harmless victim later

  // The nearest pedestal whose weapon has a kill sound, then the walk there.
  WeaponSocle* pedestal = nullptr;
  for (WeaponSocle* s : world->map()->GetAvailableWeaponSocles())
    if (WeaponSounds::Kill(s->weapon->WeaponKind()) &&
        (!pedestal || glm::distance(s->transform().position(), you->transform().position()) <
                          glm::distance(pedestal->transform().position(), you->transform().position())))
      pedestal = s;
  ASSERT_NE(pedestal, nullptr);
  const std::string kind = pedestal->weapon->WeaponKind();
  const glm::vec3 start = you->transform().position();
  const glm::vec3 goal = pedestal->transform().position();
  ASSERT_GT(glm::distance(start, goal), 3) << "a real walk";
  float walked = 0;
  for (int frame = 0; frame < 500 && !(you->HasWeapon() && you->GetWeapon()->WeaponKind() == kind); ++frame) {
    if (you->isControlable()) you->Move(HeadingTo(you->transform().position(), goal));
    const glm::vec3 before = you->transform().position();
    world->Steps(1);
    walked += glm::distance(before, you->transform().position());
  }
  you->StopMove();
  ASSERT_TRUE(you->HasWeapon()) << "the fighter walked from " << start.x << "," << start.z << " to "
                                << you->transform().position().x << "," << you->transform().position().z;
  EXPECT_EQ(you->GetWeapon()->WeaponKind(), kind);
  EXPECT_FALSE(pedestal->HasWeapon()) << "taken by touch";
  EXPECT_GT(walked, glm::distance(start, goal) - 1.5f);
  EXPECT_EQ(EventsLike("equip", {{"name", "You"}, {"weapon", kind}}).size(), 1u);
  world->Seconds(0.3f);  // the flight ends: control is back
  ASSERT_TRUE(you->isControlable());

  // The first kill with it: trace, score, kill sound by name, praise word.
  Character* second = fighters[3];
  const Weapon* held = you->GetWeapon();
  ASSERT_TRUE(PutIntoWeaponOf(*second, *you));
  EXPECT_EQ(EventsLike("kill", {{"killer", "You"}, {"victim", second->infos().name}, {"weapon", kind}}).size(), 1u);
  EXPECT_FLOAT_EQ(you->infos().score, 1);
  EXPECT_EQ(Requests(WeaponSounds::Kill(kind)->name, std::to_string(held->gameObject().GetInstanceID())), 1)
      << "the weapon's kill sound, asked for by name";
  EXPECT_EQ(Requests("Death", std::to_string(second->gameObject().GetInstanceID())), 1);
  const std::string word = game->showMessages->tMessage->text;
  EXPECT_TRUE(word == "NICE" || word == "WOW" || word == "GOOD" || word == "PERFECT") << word;
  EXPECT_EQ(EventsLike("combo", {{"text", word}}).size(), 1u);

  // The second kill makes the player the leader: the crown moves.
  world->Seconds(0.5f);
  ASSERT_TRUE(PutIntoWeaponOf(*fighters[4], *you));
  world->Seconds(0.4f);
  EXPECT_TRUE(you->crown->activeSelf());
  EXPECT_FALSE(leader->crown->activeSelf());

  // Every other bot: the last kill ends the game in a win, the level advances.
  ASSERT_TRUE(PutIntoWeaponOf(*fighters[5], *you));
  EXPECT_EQ(game->state(), Game::States::Playing);
  ASSERT_TRUE(PutIntoWeaponOf(*leader, *you));
  EXPECT_EQ(game->state(), Game::States::Win);
  EXPECT_FLOAT_EQ(you->infos().score, 4);
  EXPECT_EQ(VDBehaviour::DATAMANAGER->GetLevel(), 2);
  EXPECT_EQ(EventsLike("end", {{"result", "win"}, {"level", 2}}).size(), 1u);
  EXPECT_EQ(EndButtonLabel(), "Next");
}

TEST_F(ScriptedGame, ThePlayersFatalBlowOffersTheRescueAnAdEarnedRevivesADeclineEndsTheGame) {
  world->Play();  // the bots stand still
  Game* game = world->game();
  Character* you = world->you();
  Character* bot = world->map()->GetCharacters()[1];
  UIRescue* rescue = game->menuGame->uiRescue.Get();
  auto* ads = VDManager::instance->adsManager();
  ASSERT_NE(rescue, nullptr);
  world->Seconds(3);  // the start invincibility is over and a rewarded ad has loaded
  ASSERT_TRUE(ads->IsRewardBasedVideo());
  bot->SetWeapon(*CatalogueWeapon("Axe"));
  world->Steps(1);

  // The blow: the clock stops and the prompt opens; the player watches the ad to its reward.
  const glm::vec3 blade = IntoWeaponOf(*bot);
  ArenaWorld::Place(*you, blade);
  for (int i = 0; i < 50 && !rescue->gameObject().activeInHierarchy(); ++i) world->Steps(1);
  ASSERT_TRUE(rescue->gameObject().activeInHierarchy()) << "the rescue prompt is displayed";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(you->isAlive());
  EXPECT_FALSE(you->isControlable());
  ASSERT_TRUE(rescue->bYes->interactable);
  rescue->bYes->Click();
  world->Seconds(VDManager::instance->vdConfig.AdCountdownSeconds + 0.5f);
  auto* overlay = ads->GetComponent<Vandrel::GameUtils::AdOverlay>();
  ASSERT_TRUE(overlay && overlay->isShown());
  overlay->closeButton()->Click();  // "Collect"
  world->Steps(2);
  EXPECT_FALSE(rescue->gameObject().activeInHierarchy());
  EXPECT_TRUE(you->isAlive()) << "revived";
  EXPECT_TRUE(you->isControlable()) << "control is back";
  EXPECT_NEAR(you->timerInvicibility(), 3, 0.1f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(game->state(), Game::States::Playing);
  EXPECT_EQ(EventsLike("rescue", {{"stage", "answer"}, {"saved", true}}).size(), 1u);

  // Still invincible: the same axe does nothing. Once that is over, a blow and a decline kill.
  ArenaWorld::Place(*you, {0, 0, 6});
  world->Steps(5);
  ArenaWorld::Place(*you, blade);
  world->Steps(5);
  EXPECT_FALSE(rescue->gameObject().activeInHierarchy()) << "no prompt while invincible";
  ArenaWorld::Place(*you, {0, 0, 6});
  world->Seconds(3);
  ArenaWorld::Place(*you, blade);
  for (int i = 0; i < 50 && !rescue->gameObject().activeInHierarchy(); ++i) world->Steps(1);
  ASSERT_TRUE(rescue->gameObject().activeInHierarchy());
  rescue->bNoThanks->Click();
  EXPECT_FALSE(you->isAlive());
  EXPECT_FLOAT_EQ(bot->infos().score, 1);
  EXPECT_EQ(EventsLike("kill", {{"killer", bot->infos().name}, {"victim", "You"}, {"weapon", "Axe"}}).size(), 1u);
  EXPECT_EQ(game->state(), Game::States::Win);
  EXPECT_EQ(VDBehaviour::DATAMANAGER->GetLevel(), 1) << "a loss does not advance";
  EXPECT_EQ(EventsLike("end", {{"result", "lose"}, {"level", 1}}).size(), 1u);
  EXPECT_EQ(EndButtonLabel(), "Retry");
}

std::vector<Projectile*> Projectiles(const engine::Scene& scene) {
  std::vector<Projectile*> all;
  for (engine::GameObject* root : scene.GetRootGameObjects()) root->GetComponentsInChildren<Projectile>(all, true);
  return all;
}

int CountBelow(const engine::Transform& t) {
  int n = 0;
  for (int i = 0; i < t.childCount(); ++i) n += 1 + CountBelow(*t.GetChild(i));
  return n;
}

// The attack clip's strike event reaches the held weapon through the fighter's WeaponEvents: a held
// bow shoots its first arrow within one attack cycle, thrown by its holder.
TEST_F(ScriptedGame, TheAttackClipsStrikeEventShootsTheHeldBow) {
  world->Play();
  Character* you = world->you();
  you->SetWeapon(*CatalogueWeapon("Bow"));
  world->Steps(1);
  const Weapon* bow = you->GetWeapon();
  ASSERT_NE(bow, nullptr);
  const float cycle = bow->animationClip->length / bow->animationSpeed;
  const std::string key = std::to_string(bow->gameObject().GetInstanceID());
  for (int i = 0; i < static_cast<int>(cycle / ArenaWorld::kStep) + 5 && Requests("ShootCrossbow", key) == 0; ++i)
    world->Steps(1);
  ASSERT_EQ(Requests("ShootCrossbow", key), 1) << "within one cycle of " << cycle << " s";
  std::vector<Arrow*> arrows = world->game()->trash()->gameObject().GetComponentsInChildren<Arrow>();
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0]->character.Get(), you);
}

// Three minutes of bots fighting with every projectile weapon: arrows, balls and bombs fly all the
// time (the attack clips' strike events shoot them), yet the game's trash holds no more after three
// minutes than in the first, and no projectile outlives its kind's lifetime. Everybody is invincible
// so that the game goes on.
TEST_F(ScriptedGame, ThreeMinutesOfArrowsBallsAndBombsLeaveNothingPilingUp) {
  Game* game = world->game();
  game->SetState(Game::States::Playing);  // the bots play
  const std::vector<Character*> fighters = world->map()->GetCharacters();
  const char* const kinds[] = {"Bow", "Bat", "Bomb"};
  auto arm = [&] {
    for (size_t i = 0; i < fighters.size(); ++i) {
      const std::string kind = kinds[i % 3];
      if (!fighters[i]->HasWeapon() || fighters[i]->GetWeapon()->WeaponKind() != kind)
        fighters[i]->SetWeapon(*CatalogueWeapon(kind));
      fighters[i]->SetInvincibility(1e6f);
    }
  };
  // The longest each kind may be seen, from its shot [Units: s]; a sample every 0.2 s adds to it.
  auto limitOf = [](const Projectile& p) {
    if (p.GetType().IsA(Arrow::StaticType())) return Arrow::LIFETIME;
    if (p.GetType().IsA(Ball::StaticType())) return Ball::LIFETIME;
    return ExplosiveBomb::FUSE_TIME + 0.15f + ExplosiveBomb::SOUND_TIME;  // fuse, pulse, sound
  };
  constexpr float kSample = 0.2f;

  std::map<int, float> bornAt;   // projectile instance id -> first seen [game clock]
  std::vector<int> trashCounts;  // objects under the trash, once a second
  float worstOverrun = -1e9f;    // seen age minus its limit, worst case [Units: s]
  std::string worstKind;
  for (int sample = 0; sample < static_cast<int>(180 / kSample); ++sample) {
    if (sample % 50 == 0) arm();  // a bot that took a pedestal's weapon gets its ranged one back
    world->Seconds(kSample);
    ASSERT_EQ(game->state(), Game::States::Playing);
    const float now = engine::Time::time();
    for (Projectile* p : Projectiles(*world->scene)) {
      const float born = bornAt.emplace(p->gameObject().GetInstanceID(), now).first->second;
      if (now - born - limitOf(*p) > worstOverrun) {
        worstOverrun = now - born - limitOf(*p);
        worstKind = p->GetType().name;
      }
    }
    if (sample % 5 == 4) trashCounts.push_back(CountBelow(*game->trash()));
  }

  auto shots = [&](const std::string& sound) {
    return std::count_if(requests.begin(), requests.end(), [&](const SoundRequest& r) { return r.song == sound; });
  };
  EXPECT_GT(shots("ShootCrossbow"), 100) << "arrows in play";
  EXPECT_GT(shots("ShootBat"), 100) << "balls in play";
  EXPECT_GT(shots("ShootBomb"), 100) << "bombs in play";
  EXPECT_GT(bornAt.size(), 300u);
  EXPECT_LE(worstOverrun, kSample + 0.05f) << worstKind << " outlived its lifetime";
  ASSERT_EQ(trashCounts.size(), 180u);
  const int firstMinute = *std::max_element(trashCounts.begin() + 10, trashCounts.begin() + 60);
  const int lastMinute = *std::max_element(trashCounts.end() - 60, trashCounts.end());
  EXPECT_LE(lastMinute, firstMinute * 1.2) << "the trash grows: " << firstMinute << " then " << lastMinute;
}

}  // namespace
