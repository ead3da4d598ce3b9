#pragma once
// Clock: the scene's game clock and real clock.
//
// The game clock advances by the frame length times the time scale; a time scale of 0 stops it (and
// with it the fixed steps, game-clock timed calls and tweens). The real clock always advances by the
// unscaled frame length. All values are seconds. During a frame, time() is the time at the start of
// that frame (the first frame runs at 0) and deltaTime() its length; the physics steps a frame runs
// are the ones its length makes due.

#include <cstdint>

namespace engine {

class Clock {
 public:
  /// Length of one physics step [Units: s] [Limit: > 0].
  static constexpr float kDefaultFixedDeltaTime = 0.02f;
  /// The longest frame the game clock will accept; longer frames are clipped so that a stall never
  /// triggers a burst of catch-up physics steps [Units: s].
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  float time() const { return static_cast<float>(time_); }
  double timeAsDouble() const { return time_; }
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0 ? seconds : kDefaultFixedDeltaTime; }
  /// Game clock seconds at the start of the current fixed step (equal to time() outside steps).
  float fixedTime() const { return static_cast<float>(fixedTime_); }
  float timeScale() const { return timeScale_; }
  /// [Limit: >= 0]; negative values are treated as 0.
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  /// Frames begun so far (the first frame is frame 1).
  int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  // Driven by Scene::Tick.
  void BeginFrame(float realDeltaSeconds);
  /// How many fixed steps are due this frame (bounded), consuming them from the accumulator.
  int TakeDueFixedSteps();
  void BeginFixedStep() { inFixedStep_ = true; }
  void EndFixedStep() {
    inFixedStep_ = false;
    fixedTime_ += fixedDeltaTime_;
  }

 private:
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedTime_ = 0;
  double accumulator_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float fixedDeltaTime_ = kDefaultFixedDeltaTime;
  float timeScale_ = 1;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

/// Static access to the active scene's clock, for game code: Time::time(), Time::deltaTime().
struct Time {
  static float time();
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int64_t frameCount();
};

}  // namespace engine
