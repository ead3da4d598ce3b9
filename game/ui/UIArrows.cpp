/*
 * Gives the living enemies of the current arena border arrows and moves them each frame. Reset
 * empties the container and refills arrowList through InitEnemiesPosition, so the map must already
 * hold its fighters by then. UpdateEnemiesPosition walks that list, turns an enemy's projected
 * point into an offset in canvas units, and takes place and angle from BorderPoint and size from
 * ScaleFor.
 */
#include "game/ui/UIArrows.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/camera/Cam.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Player.h"

ENGINE_REFLECT(UIArrows) {
  t.Field("arrowPrefab", &UIArrows::arrowPrefab);
  t.Operation("Reset", &UIArrows::Reset);
}

void UIArrows::Reset() {
  engine::Transform* trash = GAME ? GAME->trash() : nullptr;
  std::vector<engine::GameObject*> old;
  // Re-parenting or destroying a child can change the container's child list, so the loop below
  // works on a copy. Every child goes, not only those in arrowList.
  for (const auto& child : gameObject().children()) old.push_back(child.get());
  for (engine::GameObject* child : old) {
    child->SetActive(false);
    if (trash)
      child->transform().SetParent(trash, false);
    else
      engine::Destroy(child);
  }
  // InitEnemiesPosition only appends, so without this the old entries would stay in front of the
  // new ones.
  arrowList.clear();
  InitEnemiesPosition();
}

std::string UIArrows::Initials(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (out.size() == 2) break;
    // Digits count as well as letters and other characters are skipped: "x_9z" gives "X9", and a
    // name with neither gives an empty label.
    if (std::isalnum(static_cast<unsigned char>(c))) out.push_back(static_cast<char>(std::toupper(c)));
  }
  return out;
}

void UIArrows::InitEnemiesPosition() {
  Map* arena = GAME ? GAME->map() : nullptr;
  if (!arena || !arrowPrefab) return;
  for (Character* fighter : arena->GetCharactersAlive()) {
    if (fighter->IsPlayer()) continue;
    engine::GameObject* copy = engine::Instantiate(*arrowPrefab, &transform());
    copy->SetName(fighter->infos().name);
    copy->SetActive(false);
    auto* label = copy->GetComponentInChildren<engine::Text>(true);
    if (label) label->text = Initials(fighter->infos().name);
    arrowList.push_back({copy, fighter, copy->GetComponent<engine::UiImage>(), label});
  }
}

UIArrows::Placement UIArrows::BorderPoint(glm::vec3 d, float cx, float cy) {
  if (d.z < 0) d = -d;
  float theta = std::atan2(d.y, d.x);
  float a = theta - glm::half_pi<float>();
  // m is the slope d.y / d.x, and the sign of cos(a) picks the top or bottom edge. With d = (300,
  // 100), cx = 200 and cy = 150 the slope is 1/3, so the top edge's line is met at x = 450; that
  // is past cx, and the point moves to the right edge at (200, 66.7), turned by -71.6 degrees.
  float m = std::cos(a) / -std::sin(a);
  float sgn = std::cos(a) >= 0 ? 1.0f : -1.0f;
  glm::vec3 p(sgn * cy / m, sgn * cy, 0);
  if (p.x > cx)
    p = glm::vec3(cx, cx * m, 0);
  else if (p.x < -cx)
    p = glm::vec3(-cx, -cx * m, 0);
  return {p, a * 57.29578f};
}

float UIArrows::ScaleFor(float distance) {
  // Keeps the division below away from zero. At 10 m it gives 1 / (10 * 0.2) = 0.5; at 4 m it
  // gives 1.25, held to 1.
  if (distance <= 0) return ARROW_MAX_SIZE;
  return std::clamp(1.0f / (distance * SCALE_DISTANCE_RATIO), ARROW_MIN_SIZE, ARROW_MAX_SIZE);
}

void UIArrows::UpdateEnemiesPosition() {
  Character* mine = PLAYER ? PLAYER->character() : nullptr;
  if (!mine || !mine->isAlive()) return;
  engine::Camera* camera = CAM ? CAM->camera() : nullptr;
  float k = ScreenScaleH();
  if (k <= 0) return;
  int width = engine::Screen::width(), h80 = engine::Screen::height() * 80 / 100;
  float cx = (static_cast<float>(width) / 2) / k, cy = (static_cast<float>(h80) / 2) / k;
  const engine::CameraView view = camera ? camera->View() : engine::CameraView{};
  for (Entry& entry : arrowList) {
    engine::GameObject* arrow = entry.arrow.Get();
    Character* enemy = entry.enemy.Get();
    if (!arrow) continue;
    bool show = enemy && enemy->isAlive() && camera;
    glm::vec3 viewport(0.0f);
    if (show) {
      viewport = view.WorldToViewportPoint(enemy->transform().position());
      show = !Character::IsInViewport(viewport, OFFSCREEN_RATIO);
    }
    if (arrow->activeSelf() != show) arrow->SetActive(show);
    if (!show) continue;
    glm::vec3 p = view.ViewportToScreenPoint(viewport);
    glm::vec3 d(p.x / k - cx, p.y / k - cy, p.z);
    Placement placement = BorderPoint(d, cx, cy);
    if (entry.image) entry.image->color = enemy->infos().color;
    arrow->transform().SetLocalPosition(placement.position);
    arrow->transform().SetLocalRotation(glm::angleAxis(glm::radians(placement.degrees), glm::vec3(0, 0, 1)));
    // The initials stay upright whichever way the arrow turns.
    if (engine::Text* label = entry.label.Get(); label && label->gameObject().activeInHierarchy())
      label->transform().SetLocalRotation(glm::angleAxis(glm::radians(-placement.degrees), glm::vec3(0, 0, 1)));
    float distance = glm::length(enemy->transform().position() - mine->transform().position());
    arrow->transform().SetLocalScale(ARROW_INITIAL_SCALE * ScaleFor(distance));
  }
}
