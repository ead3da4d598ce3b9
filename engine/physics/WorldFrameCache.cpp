/*
 * Composes world frames by walking up the parent chain and keeps each result in a linearly probed
 * hash table stamped with a batch number. Of enters through Compute, which asks Find first and
 * calls Store after composing. Raising batch_ empties the whole table at once, so used_ must drop
 * to zero with it.
 */
#include "engine/physics/WorldFrameCache.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

std::size_t HashOf(const GameObject* object) {
  // Objects are heap blocks: drop the alignment bits, then spread the rest (Fibonacci hashing).
  const auto bits = reinterpret_cast<std::uintptr_t>(object) >> 4;
  return static_cast<std::size_t>(static_cast<std::uint64_t>(bits) * 0x9E3779B97F4A7C15ull >> 20);
}

}  // namespace

void WorldFrameCache::Begin() {
  ++batch_;
  used_ = 0;
  batching_ = true;
}

void WorldFrameCache::End() {
  ++batch_;
  used_ = 0;
  batching_ = false;
}

WorldFrameCache::Frame WorldFrameCache::Of(const GameObject& object) {
  if (!batching_) {
    // Outside a batch each call takes a fresh number, so no frame stored by an earlier call can be
    // found.
    ++batch_;
    used_ = 0;
  }
  return Compute(object);
}

WorldFrameCache::Slot* WorldFrameCache::Find(const GameObject& object) {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = HashOf(&object) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    // A slot from an older batch ends the probe. This works because entries are never removed
    // singly, and the search terminates because at least half the table stays free.
    if (slot.batch != batch_) return nullptr;
    if (slot.object == &object) return &slot;
  }
}

void WorldFrameCache::Store(const GameObject& object, const Frame& frame) {
  // With 256 slots, the 129th entry gives 258 > 256 and doubles the table to 512.
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = HashOf(&object) & mask;
  while (slots_[i].batch == batch_) i = (i + 1) & mask;
  slots_[i] = Slot{&object, batch_, frame};
  ++used_;
}

void WorldFrameCache::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
  used_ = 0;
  for (const Slot& slot : old) {
    if (slot.batch == batch_) Store(*slot.object, slot.frame);
  }
}

WorldFrameCache::Frame WorldFrameCache::Compute(const GameObject& object) {
  if (const Slot* slot = Find(object)) return slot->frame;
  const Transform& t = object.transform();
  const glm::mat4 local = t.localMatrix();
  Frame frame;
  if (const GameObject* parent = object.parent()) {
    // Held by value, since a Store may regrow the table and move its slots.
    const Frame above = Compute(*parent);
    frame.localToWorld = above.localToWorld * local;
    frame.rotation = glm::normalize(above.rotation * t.localRotation());
    frame.scale = above.scale * t.localScale();
  } else {
    frame.localToWorld = local;
    frame.rotation = t.localRotation();
    frame.scale = t.localScale();
  }
  Store(object, frame);
  return frame;
}

}  // namespace engine
