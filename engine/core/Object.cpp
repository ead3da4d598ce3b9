/*
 * Gives each constructed object an instance id and a registry slot, and returns the slot on
 * destruction, so freed indices are reused before the table grows.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
int nextInstanceId = 1;
std::size_t liveObjects = 0;
}  // namespace

std::vector<uint32_t>& ObjectRegistry::FreeList() {
  static std::vector<uint32_t> freeList;
  return freeList;
}

uint32_t ObjectRegistry::Acquire(Object* object) {
  auto& slots = Slots();
  auto& freeList = FreeList();
  ++liveObjects;
  if (!freeList.empty()) {
    uint32_t index = freeList.back();
    freeList.pop_back();
    // The generation stays as Release left it: slot 0 starts at 1, leaves Release at 2, and its
    // next occupant is (0, 2), so a handle holding (0, 1) resolves to null.
    slots[index].object = object;
    return index;
  }
  slots.push_back(Slot{object, 1});
  return static_cast<uint32_t>(slots.size() - 1);
}

void ObjectRegistry::Release(uint32_t index) {
  auto& slot = Slots()[index];
  slot.object = nullptr;
  ++slot.generation;  // every handle to the old occupant now reads empty
  FreeList().push_back(index);
  --liveObjects;
}

std::size_t ObjectRegistry::LiveCount() { return liveObjects; }

Object::Object() : instanceId_(nextInstanceId++) {
  slot_ = ObjectRegistry::Acquire(this);
  generation_ = ObjectRegistry::GenerationOf(slot_);
}

Object::~Object() { ObjectRegistry::Release(slot_); }

}  // namespace engine
