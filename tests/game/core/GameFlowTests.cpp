// The game flow, the arena and its roster, the pedestals and the publisher facade, on a small world.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "GameFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/ai/IAPlayer.h"
#include "game/characters/Character.h"
#include "game/characters/FootStep.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/core/ResourcesManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDDataManager.h"
#include "game/ui/Menus.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponSocle.h"
#include "game/weapons/WeaponsGeneration.h"

using ::testing::ElementsAre;
using Vandrel::GameUtils::VDManager;

namespace {

const std::vector<std::string>& Reports() { return VDManager::instance->analyticsManager()->reports(); }

TEST(GameFlowTest, StartUpEntersHomeOnceAndBuildsTheArenaAfterTellingSubscribers) {
  GameFixture world;
  ASSERT_TRUE(world.Load()) << world.resources->lastError();
  Game* game = VDBehaviour::GAME.Get();
  ASSERT_NE(game, nullptr);
  std::vector<std::pair<Game::States, bool>> seen;  // state, arena existed when told
  game->onStateChanged.Subscribe([&](Game::States s) { seen.emplace_back(s, game->map() != nullptr); });
  world.Run(0.1f);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, Game::States::Home);
  EXPECT_FALSE(seen[0].second) << "subscribers hear of Home before the arena exists";
  ASSERT_NE(game->map(), nullptr);
  EXPECT_EQ(game->map()->gameObject().parent(), &game->gameObject());
  ASSERT_NE(game->trash(), nullptr);
  EXPECT_EQ(game->trash()->gameObject().name(), "Trash");
}

TEST(GameFlowTest, PlayingMakesFightersControllableAndReportsTheLevel) {
  GameFixture world;
  ASSERT_TRUE(world.Load());
  VDBehaviour::DATAMANAGER->SetLevel(2);
  world.Run(0.1f);
  Game* game = VDBehaviour::GAME.Get();
  game->SetState(Game::States::Playing);
  EXPECT_THAT(Reports(), ElementsAre("GameStarted 2"));
  for (Character* c : game->map()->GetCharacters()) EXPECT_TRUE(c->isControlable()) << c->infos().name;
  EXPECT_FLOAT_EQ(VDBehaviour::PLAYER->character()->timerInvicibility(), 1.5f);
}

TEST(GameFlowTest, WinAtLevelFourAdvancesReportsAndPlaysTheWinSound) {
  GameFixture world(3);
  ASSERT_TRUE(world.Load());
  VDBehaviour::DATAMANAGER->SetLevel(4);
  world.Run(0.1f);
  Game* game = VDBehaviour::GAME.Get();
  game->SetState(Game::States::Playing);
  for (Character* c : game->map()->GetCharacters())
    if (!c->IsPlayer()) c->SetIsAlive(false);
  engine::LogCapture log;
  game->SetState(Game::States::Win);
  EXPECT_EQ(VDBehaviour::DATAMANAGER->GetLevel(), 5);
  EXPECT_THAT(Reports(), ElementsAre("GameStarted 4", "GameFinished true 5"));
  EXPECT_EQ(game->menuWin->buttonText(), "Next");
  EXPECT_TRUE(log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND Win")) << "the world has no clips: the request shows";
  EXPECT_TRUE(game->menuWin->gameObject().activeSelf());
}

TEST(GameFlowTest, PlayerDeathWhileBotsLiveIsALossAtTheSameLevel) {
  GameFixture world(3);
  ASSERT_TRUE(world.Load());
  VDBehaviour::DATAMANAGER->SetLevel(3);
  world.Run(0.1f);
  Game* game = VDBehaviour::GAME.Get();
  game->SetState(Game::States::Playing);
  VDBehaviour::PLAYER->character()->SetIsAlive(false);
  engine::LogCapture log;
  game->SetState(Game::States::Win);
  EXPECT_EQ(VDBehaviour::DATAMANAGER->GetLevel(), 3);
  EXPECT_THAT(Reports(), ElementsAre("GameStarted 3", "GameFinished false 3"));
  EXPECT_EQ(game->menuWin->buttonText(), "Retry");
  EXPECT_TRUE(log.Contains("EFFECT NOT FOUND Lose"));
}

TEST(GameFlowTest, EnteringHomeAgainReplacesTheArenaAndTheTrashAtOnce) {
  GameFixture world;
  ASSERT_TRUE(world.Load());
  world.Run(0.1f);
  Game* game = VDBehaviour::GAME.Get();
  engine::Handle<Map> oldMap = game->map();
  engine::Handle<engine::Transform> oldTrash = game->trash();
  engine::GameObject* effect = engine::GameObject::Create("Effect");
  effect->transform().SetParent(game->trash());
  engine::Handle<engine::GameObject> spawned = effect;
  game->SetState(Game::States::Playing);
  game->SetState(Game::States::Home);
  EXPECT_FALSE(oldMap) << "destroyed at once, not at the end of the frame";
  EXPECT_FALSE(oldTrash);
  EXPECT_FALSE(spawned);
  EXPECT_NE(game->map(), nullptr);
  game->SetState(Game::States::Home);  // the same state again: no rebuild
  EXPECT_EQ(game->GetComponent<Game>()->map(), game->map());
}

TEST(ArenaChoiceTest, LevelsPickRegularAndEventArenasInTurn) {
  struct Case {
    int level;
    bool event;
    int index;
  };
  // 7 regular and 3 event arenas.
  for (const Case& c :
       {Case{1, false, 0}, Case{2, false, 1}, Case{3, true, 0}, Case{4, false, 2}, Case{6, true, 1}, Case{8, false, 5},
        Case{9, true, 2}, Case{10, false, 6}, Case{11, false, 0}, Case{12, true, 0}}) {
    auto choice = ResourcesManager::ChooseArena(c.level, 7, 3);
    EXPECT_EQ(choice.event, c.event) << "level " << c.level;
    EXPECT_EQ(choice.index, c.index) << "level " << c.level;
  }
}

TEST(ArenaChoiceTest, TheStoredLevelChoosesTheArenaAndTheTraceNamesIt) {
  GameFixture world;
  ASSERT_TRUE(world.Load());
  VDBehaviour::DATAMANAGER->SetLevel(3);
  EXPECT_EQ(VDBehaviour::RESOURCESMANAGER->GetMapPath(), "NewMaps/Map0");
  VDBehaviour::DATAMANAGER->SetLevel(2);
  EXPECT_EQ(VDBehaviour::RESOURCESMANAGER->GetMapPath(), "MapsLite/Map1");
  EXPECT_NE(VDBehaviour::RESOURCESMANAGER->GetMap(), nullptr);
}

TEST(RosterTest, FirstFighterIsYouAndTheBotsGetDistinctNicknames) {
  GameFixture world(5);
  ASSERT_TRUE(world.Load());
  world.Run(0.1f);
  std::vector<Character*> fighters = VDBehaviour::GAME->map()->GetCharacters();
  ASSERT_EQ(fighters.size(), 5u);
  EXPECT_EQ(fighters[0]->infos().name, "You");
  EXPECT_EQ(VDBehaviour::PLAYER->character(), fighters[0]);
  EXPECT_EQ(fighters[0]->GetAgent(), nullptr);
  std::set<std::string> names;
  for (size_t i = 1; i < fighters.size(); ++i) {
    EXPECT_EQ(fighters[i]->gameObject().tag(), "Enemy");
    EXPECT_NE(fighters[i]->GetAgent(), nullptr);
    const auto& all = Map::PSEUDOS();
    EXPECT_NE(std::find(all.begin(), all.end(), fighters[i]->infos().name), all.end());
    names.insert(fighters[i]->infos().name);
  }
  EXPECT_EQ(names.size(), 4u);
  // Spawned at their start points, in order; colours cycle.
  EXPECT_EQ(fighters[0]->transform().position(), glm::vec3(-2, 0, 0));
  EXPECT_EQ(fighters[1]->infos().color, engine::Color(0, 1, 0, 1));
  EXPECT_EQ(fighters[2]->infos().color, engine::Color(1, 0, 0, 1));
}

TEST(RosterTest, InactiveStartPointsAreSkippedWithoutUsingAColour) {
  GameFixture world(3);
  std::string arena = GameFixture::ArenaJson(3, 1);
  arena.replace(arena.find(R"("name": "Start1")"), 16, R"("name": "Start1", "active": false)");
  world.Write("MapsLite/Map0.json", arena);
  ASSERT_TRUE(world.Load()) << world.resources->lastError();
  world.Run(0.1f);
  std::vector<Character*> fighters = VDBehaviour::GAME->map()->GetCharacters();
  ASSERT_EQ(fighters.size(), 2u);
  EXPECT_EQ(fighters[0]->transform().position(), glm::vec3(-2, 0, 0));
  EXPECT_EQ(fighters[1]->transform().position(), glm::vec3(0, 0, 0));
  EXPECT_EQ(fighters[0]->infos().color, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(fighters[1]->infos().color, engine::Color(0, 1, 0, 1));
}

TEST(CrownTest, LeaderWearsItTiesKeepItAndTheDeadLoseIt) {
  GameFixture world(3);
  ASSERT_TRUE(world.Load());
  world.Run(0.1f);
  Map* map = VDBehaviour::GAME->map();
  std::vector<Character*> f = map->GetCharacters();
  auto wearing = [&] {
    std::vector<int> w;
    for (size_t i = 0; i < f.size(); ++i)
      if (f[i]->crown->activeSelf()) w.push_back(static_cast<int>(i));
    return w;
  };
  map->CheckCrown();
  EXPECT_TRUE(wearing().empty()) << "nobody with score 0 wears it";

  f[0]->infos().score = 2;
  map->CheckCrown();
  EXPECT_EQ(wearing(), std::vector<int>{0});
  f[1]->infos().score = 3;
  f[2]->infos().score = 3;
  map->CheckCrown();
  EXPECT_EQ(wearing(), std::vector<int>{1}) << "the first of the tied leaders in list order";
  map->CheckCrown();
  EXPECT_EQ(wearing(), std::vector<int>{1}) << "a tie keeps it where it is";

  f[1]->SetIsAlive(false);
  world.Run(0.35f);  // the check runs every 0.3 s by itself
  EXPECT_EQ(wearing(), std::vector<int>{2});
}

TEST(PedestalTest, OnePerSpotThenReplacedAfterPickUp) {
  GameFixture world(2, 4);
  ASSERT_TRUE(world.Load());
  world.Run(0.1f);
  WeaponsGeneration* generator = VDBehaviour::GAME->weaponsGeneration.Get();
  std::vector<WeaponSocle*> socles = generator->GetWeaponSocles();
  ASSERT_EQ(socles.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(socles[i]->indexSocle(), i);
    EXPECT_EQ(socles[i]->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(socles[i]->transform().parent()->gameObject().name(), "Spot" + std::to_string(i));
  }
  EXPECT_EQ(VDBehaviour::GAME->map()->GetAvailableWeaponSocles().size(), 4u);

  engine::Handle<WeaponSocle> taken = socles[2];
  taken->RemoveWeapon();
  EXPECT_FALSE(taken->HasWeapon()) << "at the moment of pick-up";
  EXPECT_FALSE(taken->fxWeapon->activeSelf());
  EXPECT_EQ(VDBehaviour::GAME->map()->GetAvailableWeaponSocles().size(), 3u);
  world.Run(2.1f);
  EXPECT_FALSE(taken) << "replaced after its timer";
  socles = generator->GetWeaponSocles();
  ASSERT_EQ(socles.size(), 4u);
  EXPECT_EQ(socles.back()->indexSocle(), 2) << "the new pedestal comes last";
  EXPECT_TRUE(socles.back()->HasWeapon());
}

TEST(PedestalTest, RandomWeaponIsAnInactiveCopyInTheTrash) {
  GameFixture world(2, 1);
  ASSERT_TRUE(world.Load());
  world.Run(0.1f);
  Weapon* weapon = VDBehaviour::GAME->map()->GetRandomWeapon();
  ASSERT_NE(weapon, nullptr);
  EXPECT_FALSE(weapon->gameObject().activeSelf());
  EXPECT_EQ(weapon->transform().parent(), VDBehaviour::GAME->trash());
  EXPECT_TRUE(world.resources->LoadTemplate("Socles/Socle")->FindDescendant("Spear")->activeSelf());
}

TEST(PublisherTest, FinishWithoutStartAndRepeatedStartAreIgnored) {
  GameFixture world;
  ASSERT_TRUE(world.Load());
  VDManager* publisher = VDManager::instance.Get();
  publisher->OnGameFinished(true, 3);
  publisher->OnGameStarted(1);
  publisher->OnGameStarted(2);
  publisher->OnGameFinished(false, 1);
  publisher->OnGameFinished(false, 1);
  EXPECT_THAT(Reports(), ElementsAre("GameStarted 1", "GameFinished false 1"));
  EXPECT_EQ(engine::Preferences::Store().GetInt("VD_PLAYER_GAME_COUNT", 0), 1);
  EXPECT_EQ(engine::Preferences::Store().GetInt("VD_PLAYER_LAUNCH_COUNT", 0), 1);
}

TEST(PublisherTest, EffectsAreThrottledPerEmitterAndObeyTheUserSwitch) {
  GameFixture world;
  world.WriteClip("Jumping");
  ASSERT_TRUE(world.Load()) << world.resources->lastError();
  Vandrel::GameUtils::SoundManager* sounds = VDManager::instance->soundManager();
  ASSERT_NE(sounds, nullptr);
  engine::GameObject* a = engine::GameObject::Create("A");
  engine::GameObject* b = engine::GameObject::Create("B");
  auto play = [&](engine::GameObject* emitter) {
    sounds->PlayEffect("Jumping", 1, 1, &emitter->transform(), 40, false, std::to_string(emitter->GetInstanceID()),
                       0.03f);
  };
  auto overlays = [&](engine::GameObject* emitter) {
    auto* channel = sounds->FindChannel("Jumping" + std::to_string(emitter->GetInstanceID()));
    return channel && channel->audioSource ? channel->audioSource->voice()->oneShotCount() : -1;
  };
  play(a);
  play(a);  // same emitter, same frame: dropped
  play(b);  // another emitter: its own channel
  EXPECT_EQ(overlays(a), 1);
  EXPECT_EQ(overlays(b), 1);
  EXPECT_EQ(sounds->channelCount(), 2u);
  auto* channel = sounds->FindChannel("Jumping" + std::to_string(a->GetInstanceID()));
  EXPECT_EQ(channel->audioSource->transform().parent(), &a->transform()) << "the channel rides on its emitter";
  EXPECT_FLOAT_EQ(channel->audioSource->maxDistance(), 40);
  const float firstUntil = channel->time;
  EXPECT_NEAR(firstUntil, engine::Time::time() + 0.03f, 1e-5f);
  world.Run(0.1f);
  play(a);
  EXPECT_NEAR(sounds->FindChannel("Jumping" + std::to_string(a->GetInstanceID()))->time, engine::Time::time() + 0.03f,
              1e-5f)
      << "after the 0.03 s interval it plays again";
  EXPECT_GT(engine::Time::time(), firstUntil);

  engine::LogCapture log;
  sounds->PlayEffect("Nope", 1, "", 0.03f);
  EXPECT_EQ(log.Count("[SOUNDMANAGER] EFFECT NOT FOUND Nope"), 1);

  VDManager::instance->dataManager()->ToggleSoundEffect();
  engine::GameObject* c = engine::GameObject::Create("C");
  play(c);
  EXPECT_EQ(sounds->FindChannel("Jumping" + std::to_string(c->GetInstanceID())), nullptr)
      << "with the effect switch off no channel is even made";
}

TEST(FootStepTest, RunningFightersLeaveAlternatingPrintsThatFadeAndStopWhenAirborneOrCancelled) {
  GameFixture world(2, 1);
  ASSERT_TRUE(world.Load());
  world.Run(0.1f);
  Game* game = VDBehaviour::GAME.Get();
  Character* you = VDBehaviour::PLAYER->character();
  Character* bot = game->map()->GetCharacters()[1];
  EXPECT_FALSE(you->gameObject().FindDescendant("FootStep")->activeSelf()) << "the template print is hidden";
  EXPECT_EQ(you->foots()->footColor(), engine::Color(1, 0, 0, 1)) << "prints take the fighter's colour";
  game->SetState(Game::States::Playing);
  bot->foots()->Cancel();  // only the player's prints below
  auto prints = [&] {
    std::vector<engine::GameObject*> out;
    for (auto& child : game->trash()->gameObject().children()) out.push_back(child.get());
    return out;
  };
  world.Run(1.0f);  // prints at 0.275, 0.55, 0.825
  std::vector<engine::GameObject*> dropped = prints();
  ASSERT_EQ(dropped.size(), 3u);
  EXPECT_TRUE(dropped[0]->transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_FALSE(dropped[0]->transform().GetChild(1)->gameObject().activeSelf());
  EXPECT_FALSE(dropped[1]->transform().GetChild(0)->gameObject().activeSelf()) << "feet alternate";
  EXPECT_TRUE(dropped[1]->transform().GetChild(1)->gameObject().activeSelf());
  EXPECT_NEAR(dropped[0]->transform().position().y, you->transform().position().y + 0.01f, 1e-5f);

  you->SetFalling(true);
  world.Run(1.0f);
  EXPECT_EQ(you->foots()->printsDropped(), 3) << "none while airborne";
  you->SetFalling(false);
  you->foots()->Cancel();
  world.Run(1.0f);
  EXPECT_EQ(you->foots()->printsDropped(), 3) << "none once cancelled";
  world.Run(3.0f);
  EXPECT_TRUE(prints().empty()) << "each print lasts 5 s";
}

TEST(RosterTest, ThePlayerCarriesTheListenerAndTopSpeedsFollowTheSharedRule) {
  GameFixture world(2, 1);
  ASSERT_TRUE(world.Load());
  world.Run(0.1f);
  std::vector<Character*> fighters = VDBehaviour::GAME->map()->GetCharacters();
  ASSERT_EQ(fighters.size(), 2u);
  EXPECT_NE(fighters[0]->GetComponent<engine::AudioListener>(), nullptr) << "positional sound is heard from You";
  EXPECT_EQ(fighters[1]->GetComponent<engine::AudioListener>(), nullptr);
  EXPECT_FLOAT_EQ(fighters[0]->GetSpeed(), 1.75f * 1.25f);
  EXPECT_FLOAT_EQ(fighters[1]->GetSpeed(), 1.75f);
  fighters[1]->SetSpeed(2.5f);
  EXPECT_FLOAT_EQ(fighters[0]->GetSpeed(), 2.5f * 1.25f) << "the base speed is shared";
  fighters[0]->Boost(0);
  EXPECT_FLOAT_EQ(fighters[1]->GetSpeed(), 1.75f);
  fighters[0]->Boost(1);
  // A new fighter resets the shared speed even while a boost is on.
  engine::Instantiate(*world.resources->LoadTemplate("Fighters/Fighter"));
  EXPECT_FLOAT_EQ(Character::SPEED, 1.75f);
}

TEST(CatalogueTest, RankBadgesAreHandedOutByPlaceAndNeverPastTheEnd) {
  GameFixture world;
  const char* source = BRAWL_SOURCE_TREE;
  fs::create_directories(world.root / "UIRank");
  for (int i = 0; i < 4; ++i) {
    std::string name = "Rank" + std::to_string(i) + ".png";
    fs::copy_file(fs::path(source) / "content" / "UIRank" / name, world.root / "UIRank" / name);
  }
  ASSERT_TRUE(world.Load());
  ResourcesManager* catalogue = VDBehaviour::RESOURCESMANAGER.Get();
  ASSERT_EQ(catalogue->rankSpriteCount(), 4u);
  EXPECT_NE(catalogue->GetRankSprite(0), catalogue->GetRankSprite(1));
  EXPECT_EQ(catalogue->GetRankSprite(10), catalogue->GetRankSprite(3)) << "past the end: the last badge";
}

}  // namespace
