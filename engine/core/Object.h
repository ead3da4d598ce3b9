#pragma once
// Object: the base of everything that lives in a scene (GameObject and Component).
//
// Every object gets a unique instance id at construction (game code uses it, for example as the key
// of a sound channel) and a slot in the process-wide ObjectRegistry. Weak handles (Handle<T>) refer
// to the slot, so they read as empty the moment the object is destroyed: no dangling pointer survives
// a destruction. Objects are owned by the scene tree (see GameObject); nothing else owns them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object;

/// The slot table behind weak handles. A slot holds the live object and a generation counter that
/// changes every time the slot is reused, so a stale handle never resolves to a newer object.
/// Single-threaded, like the rest of the engine: everything runs on the main thread.
class ObjectRegistry {
 public:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };

  static uint32_t Acquire(Object* object);
  static void Release(uint32_t index);
  static Object* Resolve(uint32_t index, uint32_t generation) {
    auto& slots = Slots();
    if (index >= slots.size()) return nullptr;
    const Slot& slot = slots[index];
    return slot.generation == generation ? slot.object : nullptr;
  }
  static uint32_t GenerationOf(uint32_t index) { return Slots()[index].generation; }
  /// Number of live objects (tests use it to find leaks).
  static std::size_t LiveCount();

 private:
  // Defined here so that Resolve, which every Handle::Get runs, inlines to a few loads; made on
  // first use, so objects created during static initialisation find it ready.
  static std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
  }
  static std::vector<uint32_t>& FreeList();
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique for the life of the process; never reused.
  int GetInstanceID() const { return instanceId_; }

  uint32_t registrySlot() const { return slot_; }
  uint32_t registryGeneration() const { return generation_; }

 private:
  int instanceId_;
  uint32_t slot_;
  uint32_t generation_;
};

}  // namespace engine
