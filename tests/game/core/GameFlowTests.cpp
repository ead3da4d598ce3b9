// The game flow, the arena and its roster, the crown and the catalogue, on a small world.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "GameFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "game/ai/IAPlayer.h"
#include "game/characters/Character.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/core/ResourcesManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/Menus.h"

using ::testing::ElementsAre;
using Vandrel::GameUtils::VDManager;

namespace {

// Returns the bytes unchanged, or an empty string if the file can't be opened.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Needs a loaded scene, because the fixture sets VDManager::instance to null when it is built.
const std::vector<std::string>& Reports() { return VDManager::instance->analyticsManager()->reports(); }

TEST(GameFlowTest, StartUpEntersHomeOnceAndBuildsTheArenaAfterTellingSubscribers) {
  GameFixture world;
  ASSERT_TRUE(world.Load()) << world.resources->lastError();
  Game* game = VDBehaviour::GAME.Get();
  ASSERT_NE(game, nullptr);
  std::vector<std::pair<Game::States, bool>> seen;  // state, arena existed when told
  // Subscribing between Load and the first frame is what lets the test hear of Home, which is
  // entered on that frame. The callback looks at the arena at the moment of the notice, since a
  // check after Run would find it already built.
  game->onStateChanged.Subscribe([&](Game::States s) { seen.emplace_back(s, game->map() != nullptr); });
  world.Run(0.1f);
  // Six frames have run, and Home was still announced once.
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
  // The level has to be stored before the first frame, because entering Home picks the arena from
  // it.
  VDBehaviour::DATAMANAGER->SetLevel(2);
  world.Run(0.1f);
  Game* game = VDBehaviour::GAME.Get();
  game->SetState(Game::States::Playing);
  EXPECT_THAT(Reports(), ElementsAre("GameStarted 2"));
  for (Character* c : game->map()->GetCharacters()) EXPECT_TRUE(c->isControlable()) << c->infos().name;
  // No frame has run since Playing was entered, so the timer still has its full starting value.
  EXPECT_FLOAT_EQ(VDBehaviour::PLAYER->character()->timerInvicibility(), 1.5f);
}

// With three start points there are two bots. Once both are dead and the player lives, the Win
// state counts as a victory.
TEST(GameFlowTest, WinAtLevelFourAdvancesReportsAndPlaysTheWinSound) {
  GameFixture world(3);
  ASSERT_TRUE(world.Load());
  VDBehaviour::DATAMANAGER->SetLevel(4);
  world.Run(0.1f);
  Game* game = VDBehaviour::GAME.Get();
  game->SetState(Game::States::Playing);
  for (Character* c : game->map()->GetCharacters())
    if (!c->IsPlayer()) c->SetIsAlive(false);
  // The capture begins just before the change of state, so the sound request found below comes
  // from entering Win.
  engine::LogCapture log;
  game->SetState(Game::States::Win);
  EXPECT_EQ(VDBehaviour::DATAMANAGER->GetLevel(), 5);
  // The level is raised before the report is made, so the game that started at 4 is reported as
  // finished with 5.
  EXPECT_THAT(Reports(), ElementsAre("GameStarted 4", "GameFinished true 5"));
  EXPECT_EQ(game->menuWin->buttonText(), "Next");
  EXPECT_TRUE(log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND Win")) << "the world has no clips: the request shows";
  EXPECT_TRUE(game->menuWin->gameObject().activeSelf());
}

// The same Win state also ends a lost game: what differs is that the player is dead while both
// bots live. The level then stays at 3, in the store and in the report, and the button and the
// sound change with it.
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
  // Handles turn false when their target is destroyed, so they can be tested after the rebuild,
  // where raw pointers would dangle.
  engine::Handle<Map> oldMap = game->map();
  engine::Handle<engine::Transform> oldTrash = game->trash();
  // Parented to the trash, the effect has to disappear with it when the arena is replaced.
  engine::GameObject* effect = engine::GameObject::Create("Effect");
  effect->transform().SetParent(game->trash());
  engine::Handle<engine::GameObject> spawned = effect;
  // Passing through Playing makes the next line a real change of state; setting Home while in Home
  // does nothing, as the end of this test shows.
  game->SetState(Game::States::Playing);
  game->SetState(Game::States::Home);
  EXPECT_FALSE(oldMap) << "destroyed at once, not at the end of the frame";
  EXPECT_FALSE(oldTrash);
  EXPECT_FALSE(spawned);
  ASSERT_NE(game->map(), nullptr);
  engine::Handle<Map> arena = game->map();
  engine::Handle<engine::Transform> trash = game->trash();
  game->SetState(Game::States::Home);  // the same state again: no rebuild
  EXPECT_TRUE(arena) << "the arena built on entering Home is still there";
  EXPECT_EQ(game->map(), arena.Get());
  EXPECT_EQ(game->trash(), trash.Get());
}

TEST(GameFlowTest, ResetWithoutAnArenaStillResetsTheScreens) {
  GameFixture world;
  // The arena files are removed before Load, so the catalogue finds none when the scene comes up.
  for (const char* arena : {"MapsLite/Map0", "MapsLite/Map1", "NewMaps/Map0"})
    fs::remove(world.root / (std::string(arena) + ".json"));
  // The end-of-game screen with its kill counter (hidden, as in the game scene).
  std::string scene = ReadFile(world.root / "Scenes/Game.json");
  // This text has to match the fixture's scene character for character, as it is found by plain
  // search. If the fixture's wording changes, the assertion below stops the test before replace is
  // called with npos.
  const std::string winMenu =
      R"({"name": "MenuWin", "id": "win", "active": false, "components": [{"type": "MenuWin"}]})";
  ASSERT_NE(scene.find(winMenu), std::string::npos);
  // The new menu keeps its name and id, so the Game's ref to "win" still resolves. It adds a kill
  // counter with the two sliders that the reset writes to.
  scene.replace(scene.find(winMenu), winMenu.size(), R"({"name": "MenuWin", "id": "win", "active": false,
      "components": [{"type": "MenuWin", "fields": {"menuKillCounter": {"ref": "kills"}}}],
      "children": [{"name": "Kills", "id": "kills", "components": [{"type": "MenuKillCounter",
                     "fields": {"oldSlider": {"ref": "old"}, "newSlider": {"ref": "new"}}}],
                    "children": [{"name": "Old", "id": "old", "components": [{"type": "Slider"}]},
                                 {"name": "New", "id": "new", "components": [{"type": "Slider"}]}]}]})");
  world.Write("Scenes/Game.json", scene);
  ASSERT_TRUE(world.Load()) << world.resources->lastError();
  // Set before the first frame, so the reset on entering Home finds 3 kills and puts both sliders
  // at 3.
  VDBehaviour::PLAYER->kills = 3;
  engine::LogCapture log;
  world.Run(0.1f);  // Home: Reset
  Game* game = VDBehaviour::GAME.Get();
  EXPECT_TRUE(log.Contains("Game::Reset: the catalogue has no arena"));
  // Without an arena the map stays null, but the trash is still made.
  EXPECT_EQ(game->map(), nullptr);
  EXPECT_NE(game->trash(), nullptr);
  MenuKillCounter* counter = game->menuWin->menuKillCounter.Get();
  ASSERT_NE(counter, nullptr);
  EXPECT_FLOAT_EQ(counter->oldSlider->value(), 3) << "the kill counter is reset even without an arena";
  EXPECT_FLOAT_EQ(counter->newSlider->value(), 3);
  EXPECT_FLOAT_EQ(counter->newSlider->maxValue, Player::KILLS_NEEDED);
}

// The cases fit a rule where each third level is an event. Event index is level / 3 - 1, wrapped
// at 3: level 9 gives 2 and level 12 gives 3, so 0. For other levels it is level - level / 3 - 1,
// wrapped at 7: level 8 gives 8 - 2 - 1 = 5, and level 11 gives 11 - 3 - 1 = 7, so 0.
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

// No frame is run: the path follows the level stored at the time of the call, so changing the
// level changes the answer. Level 3 takes the first event arena and level 2 the second regular
// one.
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
  // A set drops duplicates, so four bots leave four names only if no nickname was given twice.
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
  // The arena has two colours, red and green. Fighter 1 takes green, and fighter 2 wraps round to
  // red.
  EXPECT_EQ(fighters[1]->infos().color, engine::Color(0, 1, 0, 1));
  EXPECT_EQ(fighters[2]->infos().color, engine::Color(1, 0, 0, 1));
}

// The three points are at x = -2, -1 and 0, and the middle one is turned off. The second fighter
// therefore stands at 0 and gets green; had the skipped point used up a colour, it would be red.
TEST(RosterTest, InactiveStartPointsAreSkippedWithoutUsingAColour) {
  GameFixture world(3);
  std::string arena = GameFixture::ArenaJson(3, 1);
  // 16 is the length of the text being replaced, quotes included, so the rest of the object stays
  // intact.
  arena.replace(arena.find(R"("name": "Start1")"), 16, R"("name": "Start1", "active": false)");
  // The fresh store starts at level 1, which picks MapsLite/Map0, so this is the arena to replace.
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

// The fighter list is taken once and used throughout: the test never enters Home again, so the
// arena and its fighters stay the same.
TEST(CrownTest, LeaderWearsItTiesKeepItAndTheDeadLoseIt) {
  GameFixture world(3);
  ASSERT_TRUE(world.Load());
  world.Run(0.1f);
  Map* map = VDBehaviour::GAME->map();
  std::vector<Character*> f = map->GetCharacters();
  // Lists the places of all fighters whose crown object is active, so a comparison with one index
  // also proves that nobody else wears it.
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
  // Both rivals pass the leader's 2 with the same 3, so the crown has to leave fighter 0 and the
  // tie is settled by list order.
  f[1]->infos().score = 3;
  f[2]->infos().score = 3;
  map->CheckCrown();
  EXPECT_EQ(wearing(), std::vector<int>{1}) << "the first of the tied leaders in list order";
  map->CheckCrown();
  EXPECT_EQ(wearing(), std::vector<int>{1}) << "a tie keeps it where it is";

  // Fighter 1 still has a score of 3 but is dead, so the crown goes to fighter 2, whose 3 beats
  // the 2 of fighter 0. The 21 frames run here last longer than one interval of the check.
  f[1]->SetIsAlive(false);
  world.Run(0.35f);  // the check runs every 0.3 s by itself
  EXPECT_EQ(wearing(), std::vector<int>{2});
}

// The player's top speed is the shared base times 1.25: 1.75 gives 2.1875, and a base of 2.5 gives
// 3.125. Bots use the base as it is.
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
  // Set through the bot but read through the player, which shows that the call changes the common
  // base.
  fighters[1]->SetSpeed(2.5f);
  EXPECT_FLOAT_EQ(fighters[0]->GetSpeed(), 2.5f * 1.25f) << "the base speed is shared";
  // Boost(0) brings the base back to 1.75 for everybody, here read through the other fighter.
  fighters[0]->Boost(0);
  EXPECT_FLOAT_EQ(fighters[1]->GetSpeed(), 1.75f);
  // The boost is turned on first so that the reset has something to undo; the check then reads the
  // static speed directly.
  fighters[0]->Boost(1);
  // A new fighter resets the shared speed even while a boost is on.
  engine::Instantiate(*world.resources->LoadTemplate("Fighters/Fighter"));
  EXPECT_FLOAT_EQ(Character::SPEED, 1.75f);
}

TEST(CatalogueTest, RankBadgesAreHandedOutByPlaceAndNeverPastTheEnd) {
  GameFixture world;
  const char* source = BRAWL_SOURCE_TREE;
  // The real badge images are copied in before Load, so the catalogue can find them when the scene
  // comes up.
  fs::create_directories(world.root / "UIRank");
  for (int i = 0; i < 4; ++i) {
    std::string name = "Rank" + std::to_string(i) + ".png";
    fs::copy_file(fs::path(source) / "content" / "UIRank" / name, world.root / "UIRank" / name);
  }
  ASSERT_TRUE(world.Load());
  ResourcesManager* catalogue = VDBehaviour::RESOURCESMANAGER.Get();
  ASSERT_EQ(catalogue->rankSpriteCount(), 4u);
  EXPECT_NE(catalogue->GetRankSprite(0), catalogue->GetRankSprite(1));
  // Four badges have indices 0 to 3, so place 10 is held at 3.
  EXPECT_EQ(catalogue->GetRankSprite(10), catalogue->GetRankSprite(3)) << "past the end: the last badge";
}

// Twelve badges are needed to reach two-digit numbers, where plain text order would put Rank10 and
// Rank11 before Rank2. One image serves for all of them, because the test looks only at the names.
TEST(CatalogueTest, RankBadgesGoInNaturalOrderOfTheirNumbers) {
  GameFixture world;
  const fs::path badge = fs::path(BRAWL_SOURCE_TREE) / "content" / "UIRank" / "Rank0.png";
  fs::create_directories(world.root / "UIRank");
  for (int i = 0; i < 12; ++i) fs::copy_file(badge, world.root / "UIRank" / ("Rank" + std::to_string(i) + ".png"));
  ASSERT_TRUE(world.Load());
  ResourcesManager* catalogue = VDBehaviour::RESOURCESMANAGER.Get();
  ASSERT_EQ(catalogue->rankSpriteCount(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(catalogue->GetRankSprite(i)->name, "Rank" + std::to_string(i));
  // Runs of digits compare as numbers, so 9 comes before 10, although as text the 1 would sort
  // before the 9. The second call swaps the arguments to check that the order holds one way only.
  EXPECT_TRUE(ResourcesManager::NaturalLess("Rank9", "Rank10"));
  EXPECT_FALSE(ResourcesManager::NaturalLess("Rank10", "Rank9"));
  EXPECT_TRUE(ResourcesManager::NaturalLess("Rank02", "Rank3")) << "leading zeros do not count";
  EXPECT_TRUE(ResourcesManager::NaturalLess("A", "B1"));
}

}  // namespace
