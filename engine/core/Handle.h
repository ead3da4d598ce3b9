#pragma once
// Handle<T>: a weak reference to a GameObject or Component.
//
// Handles are how objects refer to each other (fields pointing at other objects, service statics,
// event subscribers). A handle reads as empty (nullptr, false) once its target is destroyed. Copying
// is cheap (two integers); resolving is one array lookup. Never keep a raw pointer across frames:
// keep a handle.

#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) {  // NOLINT: implicit on purpose, `Handle<Foo> h = foo;` reads naturally
    if (target) {
      index_ = target->registrySlot();
      generation_ = target->registryGeneration();
    }
  }
  /// Up-casts: a Handle<Derived> converts to a Handle<Base>.
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

  /// The target, or nullptr once it has been destroyed.
  T* Get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(ObjectRegistry::Resolve(index_, generation_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  operator T*() const { return Get(); }  // NOLINT: lets handles be passed where pointers are taken

  void Reset() { generation_ = 0; }

  /// True when both handles were made from the same object (even if it is gone now).
  bool SameTarget(const Handle& other) const { return index_ == other.index_ && generation_ == other.generation_; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0: never pointed at anything
};

template <class T, class U>
bool operator==(const Handle<T>& a, const Handle<U>& b) {
  return static_cast<const Object*>(a.Get()) == static_cast<const Object*>(b.Get());
}
template <class T, class U>
bool operator==(const Handle<T>& a, const U* b) {
  return static_cast<const Object*>(a.Get()) == static_cast<const Object*>(b);
}

}  // namespace engine
