#include "bench/render/ScriptedCameraPath.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <array>
#include <cmath>

namespace bench {

ENGINE_REFLECT(ScriptedCameraPath) {}

namespace {

struct KeyView {
  glm::vec3 position;
  glm::vec3 target;
};

// Equally spaced in time over the loop. The first is the game's camera (Scenes/Game.json).
constexpr std::array<KeyView, 5> kKeys{{
    {{0.0f, 24.0f, 19.5f}, {0.0f, 0.0f, 0.7f}},    // the game's view from the player's side
    {{0.0f, 13.0f, 10.0f}, {0.0f, 0.0f, -1.0f}},   // closer, as the follow camera goes
    {{13.0f, 4.5f, 6.0f}, {0.0f, 1.0f, 0.0f}},     // low past the shore: horizon and sky
    {{-9.0f, 10.0f, -13.0f}, {0.0f, 0.0f, 0.0f}},  // from behind the island
    {{0.0f, 40.0f, 3.0f}, {0.0f, 0.0f, 0.0f}},     // high, looking straight down
}};

glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

}  // namespace

void ScriptedCameraPath::PoseAt(float seconds, glm::vec3& position, glm::vec3& target) {
  const size_t n = kKeys.size();
  const float u = std::fmod(std::fmax(seconds, 0.0f), kLoopSeconds) / kLoopSeconds * static_cast<float>(n);
  const size_t i = static_cast<size_t>(u) % n;
  const float t = u - std::floor(u);
  const KeyView& a = kKeys[(i + n - 1) % n];
  const KeyView& b = kKeys[i];
  const KeyView& c = kKeys[(i + 1) % n];
  const KeyView& d = kKeys[(i + 2) % n];
  position = CatmullRom(a.position, b.position, c.position, d.position, t);
  target = CatmullRom(a.target, b.target, c.target, d.target, t);
}

void ScriptedCameraPath::Start() { startTime_ = gameObject().scene()->clock().unscaledTime(); }

void ScriptedCameraPath::LateUpdate() {
  glm::vec3 position, target;
  PoseAt(gameObject().scene()->clock().unscaledTime() - startTime_, position, target);
  transform().SetPosition(position);
  transform().LookAt(target);
}

}  // namespace bench
