#pragma once
// ScriptedCameraPath: moves its object (the main camera) along a fixed loop of views of the arena,
// so every run of the render benchmark sees the same frames: the game's own view from the player's
// side, a closer follow view, a low sweep past the shore with the horizon and sky in view, a view
// from behind the island, a high view straight down, and back. Positions run through the key views
// on a Catmull-Rom curve, and the object keeps looking at a point that moves the same way.
//
// It sets the pose in LateUpdate, after the game's own camera code, on the unscaled clock since it
// started (so it keeps moving while the game is paused). Not a content type: the benchmark adds it in code.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace bench {

class ScriptedCameraPath final : public engine::Component {
  ENGINE_COMPONENT(ScriptedCameraPath, engine::Component)

 public:
  /// Seconds of game clock for one loop of the path.
  static constexpr float kLoopSeconds = 15.0f;

  ScriptedCameraPath() = default;

  /// Where the camera is and what it looks at `seconds` into the path (it loops).
  static void PoseAt(float seconds, glm::vec3& position, glm::vec3& target);

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  float startTime_ = 0.0f;
};

}  // namespace bench
