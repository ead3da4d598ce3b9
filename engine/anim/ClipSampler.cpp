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
    std::vector<RotationSpan>& spans = tracks_[j].spans;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      // The first half of glm::slerp, step for step.
      const glm::quat& from = keys[i].rotation;
      RotationSpan span;
      span.to = keys[i + 1].rotation;
      float cosTheta = glm::dot(from, span.to);
      if (cosTheta < 0.0f) {
        span.to = -span.to;
        cosTheta = -cosTheta;
      }
      span.linear = cosTheta > 1.0f - glm::epsilon<float>();
      if (!span.linear) {
        span.angle = std::acos(cosTheta);
        span.sinAngle = std::sin(span.angle);
      }
      spans.push_back(span);
    }
  }
}

glm::quat ClipSampler::SampleRotation(size_t track, float t) {
  const std::vector<RotationKey>& keys = clip_->tracks[track].rotations;
  if (t <= keys.front().time) return keys.front().rotation;
  if (t >= keys.back().time) return keys.back().rotation;
  TrackCursors& cursors = tracks_[track];
  const size_t next = NextKey(keys, t, cursors.rotationNext);
  cursors.rotationNext = next;
  const RotationKey& a = keys[next - 1];
  const RotationKey& b = keys[next];
  const float span = b.time - a.time;
  const float f = span > 0 ? (t - a.time) / span : 1.0f;
  const RotationSpan& s = cursors.spans[next - 1];
  if (s.linear) return glm::slerp(a.rotation, b.rotation, f);  // rare: let glm do its linear case
  // The second half of glm::slerp, in its own order of operations.
  return (std::sin((1.0f - f) * s.angle) * a.rotation + std::sin(f * s.angle) * s.to) / s.sinAngle;
}

glm::vec3 ClipSampler::SamplePosition(size_t track, float t) {
  const std::vector<PositionKey>& keys = clip_->tracks[track].positions;
  if (t <= keys.front().time) return keys.front().position;
  if (t >= keys.back().time) return keys.back().position;
  TrackCursors& cursors = tracks_[track];
  const size_t next = NextKey(keys, t, cursors.positionNext);
  cursors.positionNext = next;
  const PositionKey& a = keys[next - 1];
  const PositionKey& b = keys[next];
  const float span = b.time - a.time;
  return glm::mix(a.position, b.position, span > 0 ? (t - a.time) / span : 1.0f);
}

}  // namespace engine
