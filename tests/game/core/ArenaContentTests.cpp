// [Content] The shipped arenas and fighter as locomotion needs them: a sea trigger around and under
// every island, a climbable block with a top to stand on, and a fighter at scale 0.25 that is still
// 1.8 m tall.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/ArenaWorld.h"

namespace {

// The counters are declared inside the arena loop, so each arena is judged alone. A template that
// fails to load ends the test, while a wrong box is reported and the walk goes on.
TEST(ArenaContentTest, EveryArenaHasASeaTriggerAndAClimbableBlockToStandOn) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded) << world.resources->lastError();
  for (const char* path : {"MapsLite/Map0", "MapsLite/Map1", "NewMaps/Map0"}) {
    engine::GameObject* arena = world.resources->LoadTemplate(path);
    ASSERT_NE(arena, nullptr) << path;
    int seas = 0, blocks = 0;
    std::vector<engine::GameObject*> all{arena};
    // The list grows while it is walked, so the loop goes by index: push_back may reallocate,
    // which would invalidate iterators. Each object appends its children, so the walk ends once
    // the deepest level has been listed.
    for (size_t i = 0; i < all.size(); ++i)
      for (auto& child : all[i]->children()) all.push_back(child.get());
    for (engine::GameObject* o : all) {
      auto* box = o->GetComponent<engine::BoxCollider>();
      if (!box) continue;
      const glm::vec3 at = o->transform().localPosition();  // arena children sit at the arena's root
      if (o->CompareTag("Water")) {
        ++seas;
        EXPECT_TRUE(box->isTrigger()) << path;
        // The top face is the centre plus half the height: a box 3 high centred at -2 ends at -0.5
        // and passes. This arithmetic holds for an unscaled box centred on its object.
        EXPECT_LT(at.y + box->size().y / 2, -0.3f) << path << ": below the floor, which is at 0";
        EXPECT_GT(box->size().x / 2, 3 * Map::MAP_INITIAL_RADIUS) << path << ": all round the island";
        EXPECT_GT(box->size().z / 2, 3 * Map::MAP_INITIAL_RADIUS) << path;
      }
      if (o->CompareTag("Climbable")) {
        ++blocks;
        EXPECT_EQ(engine::Layers::LayerToName(o->layer()), "Ground")
            << path << ": the fighters' floor probe stands on it";
        EXPECT_GE(box->size().x, 1.0f) << path << ": a top a fighter (0.6 m across) can stand on";
        EXPECT_GE(box->size().z, 1.0f) << path;
        EXPECT_GT(box->size().y, 1.0f) << path << ": a ledge worth hopping off";
      }
    }
    EXPECT_EQ(seas, 1) << path;
    EXPECT_GE(blocks, 1) << path;
  }
}

TEST(ArenaContentTest, TheFighterIsScaledAQuarterAndStillAsTallAsBefore) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded);
  Character* you = world.you();
  EXPECT_EQ(you->transform().localScale(), glm::vec3(0.25f));
  // The heights below are taken relative to this point, so they don't depend on how high the
  // fighter starts.
  const glm::vec3 feet = you->transform().position();
  engine::GameObject* head = you->gameObject().FindDescendant("mixamorig:Head");
  ASSERT_NE(head, nullptr);
  EXPECT_NEAR(head->transform().position().y - feet.y, 1.55f, 0.01f) << "the head where it always was";
  // The nodes between the fighter and the head have to cancel its scale: 0.25 times 4 gives 1.
  EXPECT_NEAR(head->transform().lossyScale().x, 1.0f, 1e-5f) << "the model at world size";
  const engine::Bounds body = you->collider()->bounds();
  EXPECT_NEAR(body.size().y, 1.8f, 0.02f);
  EXPECT_NEAR(body.size().x, 0.6f, 0.02f);
  EXPECT_NEAR(you->groundCheck->position().y - feet.y, 0.4f, 1e-4f);
  EXPECT_FLOAT_EQ(you->rigidbody()->mass(), 1200);
}

}  // namespace
