#pragma once
// PhysicsSlotTable: where a PhysicsWorld keeps the records of one kind (bodies, colliders or
// joints), addressed by PhysicsHandle ids (PhysicsTypes.h).
//
// A slot holds one record and a generation. Freeing a slot bumps its generation and puts the slot
// on a free list, so the next record may reuse it while every id of the old record stays stale.
// Find() refuses an id whose world, slot or generation does not match: an array index and two
// compares. Plain C++, no Bullet and no scene types.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

/// What an id names in a table: a record, or why not (for error messages).
enum class PhysicsIdCheck : std::uint8_t {
  Found,
  None,        ///< the id is none (generation 0)
  OtherWorld,  ///< made by another world
  Stale,       ///< its record was destroyed (the slot may hold another one now)
};

template <typename Record, typename Id>
class PhysicsSlotTable {
 public:
  /// `world` is the serial number stamped into every id this table hands out [Limit: > 0].
  explicit PhysicsSlotTable(std::uint32_t world) : world_(world) {}

  /// Stores `record` in a free slot (or a new one) and returns its id.
  Id Add(std::unique_ptr<Record> record) {
    std::uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<std::uint32_t>(slots_.size());
      slots_.push_back(Slot{});
    }
    slots_[slot].record = std::move(record);
    ++count_;
    return Id{slot, slots_[slot].generation, world_};
  }

  /// The record `id` names, or null for none, a stale id or another world's id.
  Record* Find(Id id) const { return Check(id) == PhysicsIdCheck::Found ? slots_[id.slot].record.get() : nullptr; }

  /// Whether Find(id) finds a record, and why not.
  PhysicsIdCheck Check(Id id) const {
    if (!id) return PhysicsIdCheck::None;
    if (id.world != world_) return PhysicsIdCheck::OtherWorld;
    if (id.slot >= slots_.size() || slots_[id.slot].generation != id.generation || !slots_[id.slot].record) {
      return PhysicsIdCheck::Stale;
    }
    return PhysicsIdCheck::Found;
  }

  /// Destroys the record `id` names (nothing for an id Find refuses) and frees its slot.
  void Remove(Id id) {
    if (Find(id) == nullptr) return;
    Slot& slot = slots_[id.slot];
    slot.record.reset();
    if (++slot.generation == 0) slot.generation = 1;  // 0 means "none"
    free_.push_back(id.slot);
    --count_;
  }

  /// Calls `visit(Record&)` on every record, in slot order.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const Slot& slot : slots_) {
      if (slot.record) visit(*slot.record);
    }
  }

  /// Destroys every record (ids handed out so far stay stale).
  void Clear() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].record) Remove(Id{static_cast<std::uint32_t>(i), slots_[i].generation, world_});
    }
  }

  std::size_t size() const { return count_; }

 private:
  struct Slot {
    std::unique_ptr<Record> record;
    std::uint32_t generation = 1;
  };

  std::uint32_t world_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t count_ = 0;
};

}  // namespace engine
