// Loading series and folders of resources, named templates, and the object helpers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/EngineTypes.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/core/GameTypes.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VdArrayExtensions.h"
#include "game/core/VdGameObjectExtensions.h"
#include "game/weapons/WeaponSocle.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty resource folder on disk, made current for the static loaders, and a
// scene for objects. The process id in the folder's name keeps test processes running side by side
// out of each other's files.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    RegisterGameTypes();
    root = fs::temp_directory_path() / ("brawl-game-resources-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind; a stray file would
    // change the counts the tests expect.
    fs::remove_all(root);
    resources = std::make_unique<engine::Resources>(root);
    resources->MakeCurrent();
  }
  void TearDown() override { fs::remove_all(root); }
  // Writes a one-object template at the path, given relative to the root and without its
  // extension. The label becomes both the object's name and its weaponLabel. It goes into the JSON
  // unescaped, so it must hold no quote or backslash.
  void WriteSocle(const std::string& path, const std::string& label) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / (path + ".json"))
        << R"({"kind": "Template", "root": {"name": ")" << label
        << R"(", "components": [{"type": "WeaponSocle", "fields": {"weaponLabel": ")" << label << R"("}}]}})";
  }
  fs::path root;
  std::unique_ptr<engine::Resources> resources;
  // Declared last and so destroyed first: its objects go while the resources still exist.
  engine::Scene scene;
};

TEST_F(ResourcesTest, SeriesStopsAtTheFirstGapAndLogsTheCount) {
  WriteSocle("Socles/Map0", "a");
  WriteSocle("Socles/Map1", "b");
  // Number 2 is left out on purpose: the series takes 0 and 1 and ends there, so this file is
  // neither loaded nor counted.
  WriteSocle("Socles/Map3", "d");
  engine::LogCapture log;
  auto loaded = AResourcesManager::LoadIterator<WeaponSocle>("Socles/Map", 0);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[1]->weaponLabel, "b");
  EXPECT_EQ(log.Count("[Socles/Map] : 2 WeaponSocle load !"), 1);
}

TEST_F(ResourcesTest, DictionaryKeysByNameAndLoadAnswersNoneForMissing) {
  WriteSocle("Folder/Beta", "b");
  WriteSocle("Folder/Alpha", "a");
  engine::LogCapture log;
  auto all = AResourcesManager::LoadDictionary<WeaponSocle>("Folder");
  ASSERT_EQ(all.size(), 2u);
  // The key is the file's name: the object inside was written with the name "a", so keying by
  // object name would not find "Alpha".
  EXPECT_EQ(all["Alpha"]->weaponLabel, "a");
  EXPECT_EQ(log.Count("[Folder] : 2 WeaponSocle load !"), 1);
  EXPECT_EQ(AResourcesManager::Load<WeaponSocle>("Folder/Gamma"), nullptr);
}

TEST_F(ResourcesTest, GetPrefabMatchesExactNames) {
  auto* catalogue = scene.CreateGameObject("Catalogue")->AddComponent<ResourcesManager>();
  engine::GameObject* blood = scene.CreateGameObject("BloodTemplate");
  // The duplicate holds null, so a lookup in which the later entry won would return null and fail
  // the first check.
  catalogue->prefabs = {{"Blood", blood}, {"Blood", nullptr}};
  EXPECT_EQ(catalogue->GetPrefab("Blood"), blood) << "the first entry wins";
  EXPECT_EQ(catalogue->GetPrefab("blood"), nullptr) << "names are case-sensitive";
}

TEST_F(ResourcesTest, ChildSearchFindsTheEarlierBranchFirstAndLogsWhenAsked) {
  engine::GameObject* top = scene.CreateGameObject("Top");
  engine::GameObject* first = scene.CreateGameObject("First");
  engine::GameObject* grandchild = scene.CreateGameObject("Hand");
  engine::GameObject* later = scene.CreateGameObject("Hand");
  first->transform().SetParent(&top->transform());
  grandchild->transform().SetParent(&first->transform());
  later->transform().SetParent(&top->transform());
  // One "Hand" lies two levels down under First, the other directly under Top but after First. A
  // search level by level would return the direct child; this one finishes First's branch before
  // it moves on.
  EXPECT_EQ(VdGameObjectExtensions::GetChildGameObjectByNameRec(*top, "Hand"), grandchild);

  engine::LogCapture log;
  EXPECT_EQ(VdGameObjectExtensions::GetChildGameObjectByNameRec(*top, "Foot", true), nullptr);
  EXPECT_EQ(VdGameObjectExtensions::GetChildGameObjectByNameRec(*top, "Foot", false), nullptr);
  // Both searches miss, but only the one passing true logs, hence one line and not two.
  EXPECT_EQ(log.Count("Top do not have object Foot"), 1);
}

TEST_F(ResourcesTest, AddGameObjectSitsAtTheWorldOrigin) {
  engine::GameObject* game = scene.CreateGameObject("Game");
  // The parent is moved off the origin so the check can tell world from local: a child left at
  // local zero would stand at (3, 0, 4).
  game->transform().SetPosition({3, 0, 4});
  engine::GameObject* trash = VdGameObjectExtensions::AddGameObject(*game, "Trash");
  EXPECT_EQ(trash->parent(), game);
  EXPECT_EQ(trash->transform().position(), glm::vec3(0));
}

TEST_F(ResourcesTest, ShuffledCopyLeavesTheOriginalAndKeepsEveryElement) {
  std::vector<int> names{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int> shuffled = VdArrayExtensions::Random(names);
  EXPECT_EQ(names, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_THAT(shuffled, ::testing::UnorderedElementsAreArray(names));
  // Over many shuffles every element visits the first place (the shuffle is uniform enough).
  std::set<int> firsts;
  // With a uniform shuffle, one given element misses the first place 200 times with a chance of
  // (7/8)^200, about 2.5e-12, so a failure here points to a biased shuffle and not to bad luck.
  for (int i = 0; i < 200; ++i) firsts.insert(VdArrayExtensions::Random(names)[0]);
  EXPECT_EQ(firsts.size(), names.size());
  EXPECT_TRUE(VdArrayExtensions::Random(std::vector<int>{}).empty());
}

}  // namespace
