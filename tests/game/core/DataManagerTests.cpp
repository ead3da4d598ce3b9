// The game's persisted progress: stored keys, defaults and unlock rules.

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "game/core/DataManager.h"
#include "game/weapons/WeaponSocle.h"

namespace {

// A second store over the same preferences, with its own prefix and version: LEVEL becomes ALEVEL2
// here but LEVEL1 in DataManager.
class OtherStore : public ADataManager {
  ENGINE_COMPONENT(OtherStore, ADataManager)
 public:
  OtherStore() : ADataManager("A", 2) {}
};
ENGINE_REFLECT(OtherStore) {}

// The in-memory store is put in place before the DataManager is created, and afresh for each test,
// so no value carries over from another test. The scene holds the component, so data must not be
// used after scene is gone.
class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Preferences::Use(engine::KeyValueStore::OpenInMemory());
    data = scene.CreateGameObject("Data")->AddComponent<DataManager>();
  }
  engine::KeyValueStore& store() { return engine::Preferences::Store(); }
  engine::Scene scene;
  DataManager* data = nullptr;
};

TEST_F(DataManagerTest, FirstLaunchDefaults) {
  EXPECT_EQ(data->GetLevel(), 1);
  EXPECT_EQ(data->GetPseudo(), "Player");
  EXPECT_EQ(data->GetNumCharacter(), -1);
  EXPECT_EQ(data->GetWeaponUnlock(), "Default");
}

// Stepping forward stores the new level as well as returning it, and stepping back stops at 1.
TEST_F(DataManagerTest, LevelStepsAndStoredKey) {
  data->SetLevel(4);
  EXPECT_EQ(data->NextLevel(), 5);
  EXPECT_EQ(store().GetInt("LEVEL1", 0), 5) << "prefix + name + version";
  data->SetLevel(1);
  EXPECT_EQ(data->PrevLevel(), 1);
  EXPECT_EQ(data->GetLevel(), 1);
}

// The key holds the index and then the version, so character 3 at version 1 is NUMCHARACTER31. A
// query is not read-only: it can write the entry for character 0.
TEST_F(DataManagerTest, UnlockRules) {
  EXPECT_FALSE(data->IsUnlockNumCharacter(2));
  EXPECT_EQ(store().GetInt("NUMCHARACTER01", 0), 1) << "asking unlocks character 0";
  data->UnlockNumCharacter(3);
  EXPECT_EQ(store().GetInt("NUMCHARACTER31", 0), 1);
  EXPECT_TRUE(data->IsUnlockNumCharacter(3));

  EXPECT_TRUE(data->IsUnlockWeapon("Default"));
  EXPECT_EQ(store().GetInt("WEAPONDefault1", 0), 1);
  EXPECT_FALSE(data->IsUnlockWeapon("Axe"));

  auto* socle = scene.CreateGameObject("Socle")->AddComponent<WeaponSocle>();
  socle->weaponLabel = "Axe";
  data->UnlockWeaponAndSet(socle);
  EXPECT_TRUE(data->IsUnlockWeapon("Axe"));
  EXPECT_EQ(data->GetWeaponUnlock(), "Axe");
  data->UnlockWeaponAndSet(nullptr);  // no pedestal: nothing happens
  EXPECT_EQ(data->GetWeaponUnlock(), "Axe");
}

TEST_F(DataManagerTest, BooleansAreIntegersAndPrefixesSeparateStores) {
  data->SetBool("FLAG", true);
  EXPECT_EQ(data->GetInt("FLAG", 0), 1);
  data->SetInt("FLAG", 2);
  // The key exists, so the default of true is not used and the stored 2 reads as false.
  EXPECT_FALSE(data->GetBool("FLAG", true)) << "only exactly 1 reads as true";

  auto* other = scene.CreateGameObject("Other")->AddComponent<OtherStore>();
  other->SetInt("LEVEL", 9);
  EXPECT_EQ(store().GetInt("ALEVEL2", 0), 9);
  EXPECT_EQ(data->GetLevel(), 1);

  // LEVEL survives a call with false; it takes true to delete.
  other->DeleteAll(false);
  EXPECT_TRUE(other->HasKey("LEVEL"));
  other->DeleteAll(true);
  EXPECT_FALSE(other->HasKey("LEVEL"));
  EXPECT_FALSE(data->HasKey("FLAG")) << "deleting all empties the whole store";
}

}  // namespace
