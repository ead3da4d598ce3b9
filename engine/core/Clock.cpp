#include "engine/core/Clock.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace engine {

void Clock::BeginFrame(float realDeltaSeconds) {
  ++frameCount_;
  // The clocks read the start of this frame: they move on by the previous frame's length.
  time_ += deltaTime_;
  unscaledTime_ += unscaledDeltaTime_;
  float real = std::max(0.0f, realDeltaSeconds);
  unscaledDeltaTime_ = real;
  deltaTime_ = std::min(real, kMaximumDeltaTime) * timeScale_;
  accumulator_ += deltaTime_;
}

int Clock::TakeDueFixedSteps() {
  // A small epsilon so that 1/60 s frames accumulate exactly to whole 0.02 s steps over time.
  constexpr double kEpsilon = 1e-7;
  int steps = 0;
  while (accumulator_ + kEpsilon >= fixedDeltaTime_) {
    accumulator_ -= fixedDeltaTime_;
    ++steps;
  }
  if (accumulator_ < 0) accumulator_ = 0;
  return steps;
}

static Clock& ActiveClock() { return Scene::Active().clock(); }

float Time::time() { return ActiveClock().inFixedStep() ? ActiveClock().fixedTime() : ActiveClock().time(); }
float Time::deltaTime() { return ActiveClock().deltaTime(); }
float Time::unscaledTime() { return ActiveClock().unscaledTime(); }
float Time::unscaledDeltaTime() { return ActiveClock().unscaledDeltaTime(); }
float Time::fixedDeltaTime() { return ActiveClock().fixedDeltaTime(); }
float Time::timeScale() { return ActiveClock().timeScale(); }
void Time::SetTimeScale(float scale) { ActiveClock().SetTimeScale(scale); }
int64_t Time::frameCount() { return ActiveClock().frameCount(); }

}  // namespace engine
