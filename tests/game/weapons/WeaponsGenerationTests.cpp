// Weapon pedestals: one per spot of the arena, replaced after a pick-up, and the random weapon copy.

#include <gtest/gtest.h>

#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponSocle.h"
#include "game/weapons/WeaponsGeneration.h"
#include "tests/game/core/GameFixture.h"

namespace {

TEST(PedestalTest, OnePerSpotThenReplacedAfterPickUp) {
  GameFixture world(2, 4);
  ASSERT_TRUE(world.Load());
  world.Run(0.1f);
  WeaponsGeneration* generator = VDBehaviour::GAME->weaponsGeneration.Get();
  std::vector<WeaponSocle*> socles = generator->GetWeaponSocles();
  // Fatal, because the loop below indexes four entries.
  ASSERT_EQ(socles.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(socles[i]->indexSocle(), i);
    EXPECT_EQ(socles[i]->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(socles[i]->transform().parent()->gameObject().name(), "Spot" + std::to_string(i));
  }
  EXPECT_EQ(VDBehaviour::GAME->map()->GetAvailableWeaponSocles().size(), 4u);

  // Held by handle because the pedestal is destroyed during the run below; the handle then reads
  // as false, where a plain pointer would dangle.
  engine::Handle<WeaponSocle> taken = socles[2];
  taken->RemoveWeapon();
  EXPECT_FALSE(taken->HasWeapon()) << "at the moment of pick-up";
  EXPECT_FALSE(taken->fxWeapon->activeSelf());
  EXPECT_EQ(VDBehaviour::GAME->map()->GetAvailableWeaponSocles().size(), 3u);
  // Long enough for the replacement timer to run out; the checks above had to come first, while
  // the emptied pedestal still existed.
  world.Run(2.1f);
  EXPECT_FALSE(taken) << "replaced after its timer";
  socles = generator->GetWeaponSocles();
  ASSERT_EQ(socles.size(), 4u);
  // The replacement keeps the index of its spot but not its place in the list: the entry at
  // position 3 now has index 2, so look pedestals up by `indexSocle`.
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
  // Deactivating the copy must leave the shared template's own "Spear" active.
  EXPECT_TRUE(world.resources->LoadTemplate("Socles/Socle")->FindDescendant("Spear")->activeSelf());
}

}  // namespace
