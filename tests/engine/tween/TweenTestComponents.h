#pragma once
// A small component with a colour and an intensity behind getters and setters, the shape the
// game's lights, images and texts have, plus a test fixture that runs a scene frame by frame.

#include <gtest/gtest.h>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace test {

class Lamp : public engine::Component {
  ENGINE_COMPONENT(Lamp, engine::Component)
 public:
  const engine::Color& color() const { return color_; }
  void SetColor(const engine::Color& c) {
    color_ = c;
    ++writes;
  }
  float intensity() const { return intensity_; }
  void SetIntensity(float value) {
    intensity_ = value;
    ++writes;
  }
  int writes = 0;

 private:
  engine::Color color_ = engine::Color::White();
  float intensity_ = 1;
};

inline constexpr float kFrame = 1.0f / 60.0f;

class TweenFixture : public ::testing::Test {
 protected:
  /// Runs whole frames of kFrame for `seconds`.
  void RunFor(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) scene.Tick(kFrame);
  }
  /// Ticks until `tween` is over; returns the number of frames it took (or -1 after `limit`).
  int FramesUntilDone(const engine::Tween& tween, int limit = 10000) {
    for (int frames = 1; frames <= limit; ++frames) {
      scene.Tick(kFrame);
      if (!tween.IsActive()) return frames;
    }
    return -1;
  }

  engine::Scene scene;
  engine::TweenManager& tweens = scene.GetOrAddSystem<engine::TweenManager>();
  engine::GameObject* box = scene.CreateGameObject("Box");
};

}  // namespace test
