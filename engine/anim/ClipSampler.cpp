/*
 * Prepares the rotation spans of a clip once and then samples its tracks by time. The constructor
 * fills the spans that the inline SampleRotation reads; that method comes back here only when its
 * cursor misses or a span is linear. Positions have no prepared data and are mixed straight from
 * the clip's keys. Both sampling methods write their track's cursor, so sampling changes the
 * sampler.
 */
#include "engine/anim/ClipSampler.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"

namespace engine {

namespace {

// The index of the first key strictly after `t`, for a `t` strictly inside the keys' times (so the
// answer lies in 1 .. size-1). `hint` is the answer of the previous call; it, then the key after
// it, are tried before a binary search.
template <class Key>
size_t NextKey(const std::vector<Key>& keys, float t, size_t hint) {
  // A time equal to a key's belongs to the pair that starts there: with keys at 0, 1 and 2, t = 1
  // gives 2. Two keys at the same time never fit as a pair.
  auto fits = [&](size_t next) {
    return next >= 1 && next < keys.size() && keys[next - 1].time <= t && t < keys[next].time;
  };
  if (fits(hint)) return hint;
  if (fits(hint + 1)) return hint + 1;
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  return static_cast<size_t>(it - keys.begin());
}

}  // namespace

ClipSampler::ClipSampler(std::shared_ptr<const AnimationClip> clip) : clip_(std::move(clip)) {
  tracks_.resize(clip_->tracks.size());
  for (size_t j = 0; j < tracks_.size(); ++j) {
    const std::vector<RotationKey>& keys = clip_->tracks[j].rotations;
    TrackCursors& cursors = tracks_[j];
    if (keys.empty()) continue;
    cursors.firstRotationTime = keys.front().time;
    cursors.lastRotationTime = keys.back().time;
    cursors.firstRotation = keys.front().rotation;
    cursors.lastRotation = keys.back().rotation;
    // A single key makes no span. Its first and last times are then equal, so the end checks in
    // SampleRotation answer before a span is read.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      // The first half of glm::slerp, step for step.
      RotationSpan span;
      span.start = keys[i].time;
      span.end = keys[i + 1].time;
      span.from = keys[i].rotation;
      span.to = keys[i + 1].rotation;
      float cosTheta = glm::dot(span.from, span.to);
      // A quaternion and its negative are the same rotation, so flipping one end picks the shorter
      // arc without changing the key.
      if (cosTheta < 0.0f) {
        span.to = -span.to;
        cosTheta = -cosTheta;
      }
      // Near a cosine of 1 the sine approaches 0, and SampleRotation divides by it, so such spans
      // take the linear route.
      span.linear = cosTheta > 1.0f - glm::epsilon<float>();
      if (!span.linear) {
        span.angle = std::acos(cosTheta);
        span.sinAngle = std::sin(span.angle);
      }
      cursors.spans.push_back(span);
    }
  }
}

// Returns the index of the pair's second key, which is one more than the span's index, as
// rotationNext expects.
size_t ClipSampler::FindRotationSpan(size_t track, float t) const {
  const std::vector<RotationKey>& keys = clip_->tracks[track].rotations;
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const RotationKey& k) { return v < k.time; });
  return static_cast<size_t>(it - keys.begin());
}

glm::quat ClipSampler::SampleLinearSpan(size_t track, size_t span, float f) const {
  const std::vector<RotationKey>& keys = clip_->tracks[track].rotations;
  return glm::slerp(keys[span].rotation, keys[span + 1].rotation, f);
}

glm::vec3 ClipSampler::SamplePosition(size_t track, float t) {
  const std::vector<PositionKey>& keys = clip_->tracks[track].positions;
  // The two end checks also give NextKey the strictly inside time it requires.
  if (t <= keys.front().time) return keys.front().position;
  if (t >= keys.back().time) return keys.back().position;
  TrackCursors& cursors = tracks_[track];
  const size_t next = NextKey(keys, t, cursors.positionNext);
  cursors.positionNext = next;
  const PositionKey& a = keys[next - 1];
  const PositionKey& b = keys[next];
  const float span = b.time - a.time;
  // Keys at 1.0 and 1.5 sampled at 1.125 blend by 0.125 / 0.5 = 0.25.
  return glm::mix(a.position, b.position, span > 0 ? (t - a.time) / span : 1.0f);
}

}  // namespace engine
