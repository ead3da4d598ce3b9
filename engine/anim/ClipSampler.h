#pragma once
// ClipSampler: samples the tracks of one clip, frame after frame, for less work than
// AnimationClip::SampleRotation / SamplePosition and with exactly their results (bit for bit).
//
// Two things are kept between samples:
//   - the slerp constants of each pair of neighbouring rotation keys (the far key, negated when
//     the pair's dot product is negative; the angle between them and its sine), so a sample costs
//     two sines instead of a dot product, an arc cosine and three sines; they sit beside the pair's
//     key times and first key, so a sample in the pair of the last one reads nothing else;
//   - a key cursor per channel of each track: the pair the last sample fell in. Play time mostly
//     moves forward by less than a key's spacing, so the next sample finds its pair in the same
//     place or the next one; anything else (a seek backwards, a loop wrapping, a jump over keys)
//     falls back to a binary search. The cursor is only a hint: every sample checks it.
// The constants are computed in the same float operations glm::slerp uses, so the samples are the
// same numbers the clip's own functions give.
//
// A sampler belongs to one clip, which it keeps alive; the clip must not change after the sampler
// is made (clips are assets: they never change after loading).

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class AnimationClip;

class ClipSampler {
 public:
  explicit ClipSampler(std::shared_ptr<const AnimationClip> clip);

  const AnimationClip& clip() const { return *clip_; }

  /// Track `track`'s rotation at `localTime` (AnimationClip::LocalTime); the track has rotations.
  glm::quat SampleRotation(size_t track, float localTime);
  /// Track `track`'s position at `localTime`; the track has positions.
  glm::vec3 SamplePosition(size_t track, float localTime);

 private:
  /// One pair of neighbouring rotation keys, and what glm::slerp works out from the two keys alone,
  /// before the blend factor comes in. Kept side by side, so that a sample reads one place.
  struct RotationSpan {
    float start = 0;             // [Units: s] the first key's time
    float end = 0;               // [Units: s] the second key's time
    glm::quat from{1, 0, 0, 0};  // the first key
    glm::quat to{1, 0, 0, 0};    // the second key, negated when that is the shorter way round
    float angle = 0;             // [Units: radians] between the keys
    float sinAngle = 0;
    bool linear = false;  // the keys are so close that glm::slerp interpolates linearly
  };
  struct TrackCursors {
    std::vector<RotationSpan> spans;  // spans[i]: from rotation key i to key i + 1
    float firstRotationTime = 0, lastRotationTime = 0;
    glm::quat firstRotation{1, 0, 0, 0}, lastRotation{1, 0, 0, 0};
    size_t rotationNext = 1;  // the index of the first rotation key after the last sample
    size_t positionNext = 1;
  };

  /// The span holding `t` (strictly inside the track's key times) when the cursor's hint misses.
  size_t FindRotationSpan(size_t track, float t) const;
  /// The glm::slerp of a span whose keys are nearly equal (rare: glm's own linear case).
  glm::quat SampleLinearSpan(size_t track, size_t span, float f) const;

  std::shared_ptr<const AnimationClip> clip_;
  std::vector<TrackCursors> tracks_;
};

inline glm::quat ClipSampler::SampleRotation(size_t track, float t) {
  TrackCursors& cursors = tracks_[track];
  if (t <= cursors.firstRotationTime) return cursors.firstRotation;
  if (t >= cursors.lastRotationTime) return cursors.lastRotation;
  // The pair the last sample fell in, then the one after it; anything else is searched for.
  const std::vector<RotationSpan>& spans = cursors.spans;
  size_t next = cursors.rotationNext;
  auto fits = [&](size_t n) { return n >= 1 && n <= spans.size() && spans[n - 1].start <= t && t < spans[n - 1].end; };
  if (!fits(next)) next = fits(next + 1) ? next + 1 : FindRotationSpan(track, t);
  cursors.rotationNext = next;
  const RotationSpan& s = spans[next - 1];
  const float span = s.end - s.start;
  const float f = span > 0 ? (t - s.start) / span : 1.0f;
  if (s.linear) return SampleLinearSpan(track, next - 1, f);
  // The second half of glm::slerp, in its own order of operations.
  return (std::sin((1.0f - f) * s.angle) * s.from + std::sin(f * s.angle) * s.to) / s.sinAngle;
}

}  // namespace engine
