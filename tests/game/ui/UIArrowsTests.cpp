// [UI][Arrows] The off-screen arrows in a small game world seen by a real camera: which enemies get
// an arrow (the 2.5 % margin beyond the view), where it sits on the border, its colour and scale
// from the screen's own projection, an enemy's death, the player's death freezing them, and an
// arena with nobody but the player.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiImage.h"
#include "game/camera/Cam.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/ui/UIArrows.h"
#include "game/ui/UiBuilder.h"
#include "tests/game/core/GameFixture.h"

namespace {

struct ArrowsFixture : GameFixture {
  explicit ArrowsFixture(int startPoints = 5) : GameFixture(startPoints) {
    engine::Screen::SetSize(1080, 2340);  // a phone: the 2688-high layout is drawn at 2340 / 2688
    EXPECT_TRUE(Load());
    Run(0.1f);  // Home: the arena and its fighters
    // The camera looks along +Z at the island from 12 m back, 1 m up.
    engine::GameObject& rig = VDBehaviour::CAM->gameObject();
    camera = rig.AddComponent<engine::Camera>();
    VDBehaviour::CAM->vdCamera = camera;
    rig.transform().SetPosition({0, 1, -12});
    rig.transform().SetRotation(glm::quat(1, 0, 0, 0));

    engine::GameObject* canvas = scene->CreateGameObject("Canvas");
    UiBuilder::MakeCanvas(*canvas, 0);
    engine::GameObject& prefab = UiBuilder::Element(*canvas, "Arrow", {0.5f, 0.5f}, {0.5f, 0.5f});
    UiBuilder::Image(prefab, engine::Color::White());
    prefab.SetActive(false);
    engine::GameObject& container = UiBuilder::Element(*canvas, "Arrows", {0.5f, 0.5f}, {0.5f, 0.5f});
    arrows = container.AddComponent<UIArrows>();
    arrows->arrowPrefab = &prefab;
    arrows->Reset();
  }
  Character* you() const { return VDBehaviour::PLAYER->character(); }
  /// Puts `fighter` 12 m in front of the camera at this viewport point.
  void PlaceAt(Character& fighter, float viewportX, float viewportY) {
    engine::Ray ray = camera->ViewportPointToRay({viewportX, viewportY, 0});
    fighter.transform().SetPosition(ray.origin + ray.direction * 12.0f);
  }
  engine::GameObject* ArrowOf(const Character& fighter) const {
    for (const UIArrows::Entry& e : arrows->arrowList)
      if (e.enemy.Get() == &fighter) return e.arrow.Get();
    return nullptr;
  }

  engine::Camera* camera = nullptr;
  UIArrows* arrows = nullptr;
};

TEST(ArrowsInGameTests, AnEnemyBeyondTheMarginGetsAnArrowOnTheBorderInItsColourAndSize) {
  ArrowsFixture f;
  std::vector<Character*> enemies;
  for (Character* c : VDBehaviour::GAME->map()->GetCharactersAlive())
    if (!c->IsPlayer()) enemies.push_back(c);
  ASSERT_EQ(enemies.size(), 4u);
  ASSERT_EQ(f.arrows->arrowList.size(), 4u) << "one arrow per enemy, none for the player";
  f.PlaceAt(*f.you(), 0.5f, 0.5f);
  for (Character* c : enemies) f.PlaceAt(*c, 0.5f, 0.5f);
  Character& target = *enemies[0];
  f.PlaceAt(target, 1.02f, 0.5f);  // 2 % of the screen beyond the right edge: inside the margin
  f.arrows->UpdateEnemiesPosition();
  for (Character* c : enemies) EXPECT_FALSE(f.ArrowOf(*c)->activeSelf()) << c->infos().name;

  f.PlaceAt(target, 1.03f, 0.5f);  // 3 % beyond: out of view
  f.arrows->UpdateEnemiesPosition();
  engine::GameObject* arrow = f.ArrowOf(target);
  ASSERT_TRUE(arrow->activeSelf());
  for (size_t i = 1; i < enemies.size(); ++i) EXPECT_FALSE(f.ArrowOf(*enemies[i])->activeSelf());
  // The camera's projection in pixels, taken to the 2688-high reference layout: the offset from the
  // centre of the screen-wide, 80 %-high border leaves it through the right edge.
  const glm::vec3 p = f.camera->WorldToScreenPoint(target.transform().position());
  const float k = 2340 / 2688.0f, cx = 540 / k, cy = (2340 * 80 / 100 / 2) / k;
  const glm::vec2 d(p.x / k - cx, p.y / k - cy);
  EXPECT_NEAR(arrow->transform().localPosition().x, cx, 0.5f);
  EXPECT_NEAR(arrow->transform().localPosition().y, cx * d.y / d.x, 0.5f);
  const glm::vec3 up = arrow->transform().localRotation() * glm::vec3(0, 1, 0);
  EXPECT_NEAR(glm::dot(glm::vec2(up), glm::normalize(d)), 1, 1e-4f) << "the arrow points at the enemy";
  EXPECT_EQ(arrow->GetComponent<engine::UiImage>()->color, target.infos().color);
  const float distance = glm::length(target.transform().position() - f.you()->transform().position());
  EXPECT_NEAR(arrow->transform().localScale().x, UIArrows::ScaleFor(distance), 1e-5f);

  // Behind the camera: still an arrow (the offset is turned round before the angle is taken).
  target.transform().SetPosition({3, 1, -20});
  f.arrows->UpdateEnemiesPosition();
  EXPECT_TRUE(arrow->activeSelf());

  // The enemy dies: its arrow goes for good.
  target.SetIsAlive(false);
  f.arrows->UpdateEnemiesPosition();
  EXPECT_FALSE(arrow->activeSelf());

  // The player's fighter dies: every arrow stays as it was, wherever its enemy goes.
  Character& other = *enemies[1];
  f.PlaceAt(other, -0.2f, 0.5f);
  f.arrows->UpdateEnemiesPosition();
  engine::GameObject* otherArrow = f.ArrowOf(other);
  ASSERT_TRUE(otherArrow->activeSelf());
  const glm::vec3 frozen = otherArrow->transform().localPosition();
  f.you()->SetIsAlive(false);
  f.PlaceAt(other, 0.5f, 0.5f);
  f.arrows->UpdateEnemiesPosition();
  EXPECT_TRUE(otherArrow->activeSelf());
  EXPECT_EQ(otherArrow->transform().localPosition(), frozen);
}

TEST(ArrowsInGameTests, AnArenaWithOnlyThePlayerHasNoArrows) {
  ArrowsFixture f(1);
  ASSERT_EQ(VDBehaviour::GAME->map()->GetCharactersAlive().size(), 1u);
  EXPECT_TRUE(f.arrows->arrowList.empty());
  EXPECT_TRUE(f.arrows->gameObject().children().empty());
}

}  // namespace
