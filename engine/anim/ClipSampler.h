#pragma once
// ClipSampler: samples the tracks of one clip, frame after frame, for less work than
// AnimationClip::SampleRotation / SamplePosition and with exactly their results (bit for bit).
//
// Two things are kept between samples:
//   - the slerp constants of each pair of neighbouring rotation keys (the far key, negated when
//     the pair's dot product is negative; the angle between them and its sine), so a sample costs
//     two sines instead of a dot product, an arc cosine and three sines;
//   - a key cursor per channel of each track: the pair the last sample fell in. Play time mostly
//     moves forward by less than a key's spacing, so the next sample finds its pair in the same
//     place or the next one; anything else (a seek backwards, a loop wrapping, a jump over keys)
//     falls back to a binary search. The cursor is only a hint: every sample checks it.
// The constants are computed in the same float operations glm::slerp uses, so the samples are the
// same numbers the clip's own functions give.
//
// A sampler belongs to one clip, which it keeps alive; the clip must not change after the sampler
// is made (clips are assets: they never change after loading).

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
  /// What glm::slerp works out from the two keys alone, before the blend factor comes in.
  struct RotationSpan {
    glm::quat to{1, 0, 0, 0};  // the far key, negated when that is the shorter way round
    float angle = 0;           // [Units: radians] between the keys
    float sinAngle = 0;
    bool linear = false;  // the keys are so close that glm::slerp interpolates linearly
  };
  struct TrackCursors {
    std::vector<RotationSpan> spans;  // spans[i]: from rotation key i to key i + 1
    size_t rotationNext = 1;          // the index of the first rotation key after the last sample
    size_t positionNext = 1;
  };

  std::shared_ptr<const AnimationClip> clip_;
  std::vector<TrackCursors> tracks_;
};

}  // namespace engine
