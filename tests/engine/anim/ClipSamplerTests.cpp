// The clip sampler gives exactly (bit for bit) what the clip's own sampling functions give, however
// play time moves: forward frame by frame, wrapping round a loop, seeking backwards, jumping over
// keys, and on keys that meet its special cases (equal times, the long way round, near-equal keys);
// and the clip's play time wraps round its loop exactly as std::fmod does.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipSampler.h"
#include "engine/core/MathConventions.h"

namespace {

std::vector<uint32_t> Bits(const glm::quat& q) {
  return {std::bit_cast<uint32_t>(q.w), std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(q.y),
          std::bit_cast<uint32_t>(q.z)};
}
std::vector<uint32_t> Bits(const glm::vec3& v) {
  return {std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z)};
}

// Track 0: uneven key times, two keys at the same time (a step), a pair whose quaternions point
// into opposite halves (slerp goes the short way by negating one), and two nearly equal keys (slerp
// falls back to a linear blend). Track 1: one rotation key only. Track 2: positions only.
std::shared_ptr<engine::AnimationClip> TrickyClip() {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = "Tricky";
  clip->length = 1.2f;
  clip->loop = true;
  const glm::quat turned = engine::AngleAxis(170, {0, 1, 0});
  engine::BoneTrack tricky;
  tricky.bone = "A";
  tricky.rotations = {
      {0.0f, engine::QuatFromEuler({0, 0, 0})},
      {0.1f, engine::QuatFromEuler({30, 10, -5})},
      {0.35f, engine::QuatFromEuler({-60, 45, 20})},
      {0.35f, engine::QuatFromEuler({10, -80, 0})},  // a step: same time as the key before
      {0.5f, turned},
      {0.7f, engine::AngleAxis(-170, {0, 1, 0})},  // a negative dot product with `turned`
      {0.9f, engine::AngleAxis(20, {1, 0, 0})},
      {1.0f, engine::AngleAxis(20.0001f, {1, 0, 0})},  // nearly equal to the key before
      {1.2f, engine::QuatFromEuler({0, 0, 0})},
  };
  tricky.positions = {{0.0f, {0, 1, 0}}, {0.6f, {0, 1.1f, 0.2f}}, {0.6f, {1, 0, 0}}, {1.2f, {0, 1, 0}}};
  clip->tracks.push_back(tricky);
  clip->tracks.push_back({"B", {{0.3f, engine::AngleAxis(40, {0, 0, 1})}}, {}});
  clip->tracks.push_back({"C", {}, {{0.2f, {0, 0, 0}}, {0.8f, {0, 2, 0}}}});
  return clip;
}

// Play times (seconds, unwrapped) in the order a sampler meets them.
std::vector<double> Frames(double from, double to, double step) {
  std::vector<double> times;
  for (double t = from; step > 0 ? t <= to : t >= to; t += step) times.push_back(t);
  return times;
}

std::vector<double> Jumps() {
  std::vector<double> times;
  uint32_t state = 12345;
  for (int i = 0; i < 400; ++i) {
    state = state * 1664525u + 1013904223u;
    times.push_back(static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 3.0);
  }
  return times;
}

TEST(ClipSampler, MatchesTheClipsOwnSamplingBitForBitHoweverTimeMoves) {
  const auto clip = TrickyClip();
  const std::vector<double> keyTimes = {0, 0.1, 0.35, 0.5, 0.7, 0.9, 1.0, 1.2, 1.3, 2.4, 3.6};
  struct Walk {
    const char* name;
    std::vector<double> playTimes;
  };
  const Walk walks[] = {
      {"frames at 60 Hz over three loops", Frames(0, 3.6, 1 / 60.0)},
      {"frames at a fast speed (several keys a frame)", Frames(0, 3.6, 0.37)},
      {"backwards frame by frame", Frames(2.4, 0, -1 / 60.0)},
      {"on the key times, and the loop's ends", keyTimes},
      {"random jumps, back and forth", Jumps()},
  };
  // One sampler goes through every walk in turn (its cursors carry over from walk to walk, as they
  // do across a seek); a fresh one starts each walk.
  engine::ClipSampler carriedOver(clip);
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.name);
    engine::ClipSampler fresh(clip);
    for (double playTime : walk.playTimes) {
      const float t = clip->LocalTime(playTime);
      SCOPED_TRACE(t);
      for (size_t j = 0; j < clip->tracks.size(); ++j) {
        const engine::BoneTrack& track = clip->tracks[j];
        for (engine::ClipSampler* sampler : {&carriedOver, &fresh}) {
          if (!track.rotations.empty()) {
            ASSERT_EQ(Bits(sampler->SampleRotation(j, t)),
                      Bits(engine::AnimationClip::SampleRotation(track.rotations, t)))
                << "track " << j;
          }
          if (!track.positions.empty()) {
            ASSERT_EQ(Bits(sampler->SamplePosition(j, t)),
                      Bits(engine::AnimationClip::SamplePosition(track.positions, t)))
                << "track " << j;
          }
        }
      }
    }
  }
}

// Wrapping a looping clip's play time: exactly std::fmod, on the loop boundaries (and a hair either
// side of them, where the division rounds), over long play, and for lengths of every kind.
TEST(ClipSampler, WrappingThePlayTimeIsFmodBitForBit) {
  const float lengths[] = {0.25f, 0.6f, 0.7f, 1.1f, 1.6f, 1.0f / 3.0f, 1e-3f, 1234.5f};
  uint32_t state = 777;
  for (const float length : lengths) {
    const double y = length;
    std::vector<double> times = {0, y, 2 * y, 1e9 * y, 1e12};
    for (double k : {1.0, 2.0, 3.0, 7.0, 1000.0, 123456.0, 4e6}) {
      const double boundary = k * y;
      times.insert(times.end(), {boundary, std::nextafter(boundary, 0.0), std::nextafter(boundary, 1e300)});
    }
    for (int i = 0; i < 2000; ++i) {
      state = state * 1664525u + 1013904223u;
      times.push_back(static_cast<double>(state) / 4294967296.0 * 1e4 * y);
    }
    for (double t = 0; t < 30; t += 1 / 60.0) times.push_back(t);  // frames, as the game adds them up
    for (double t : times) {
      SCOPED_TRACE(testing::Message() << "length " << length << " time " << t);
      ASSERT_EQ(std::bit_cast<uint64_t>(engine::AnimationClip::WrapTime(t, y)),
                std::bit_cast<uint64_t>(std::fmod(t, y)));
    }
  }
}

}  // namespace
