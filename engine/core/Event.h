#pragma once
// Event<Args...>: a list of subscribers called in the order they subscribed.
//
// Unsubscribing inside a callback is safe (also unsubscribing a later subscriber: it is not called).
// Subscribing inside a callback is safe too; the new subscriber is called from the next Invoke on.
// Handlers receive copies or const references of the event's data.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  /// Adds a subscriber; keep the id to unsubscribe.
  Id Subscribe(Handler handler) {
    Id id = nextId_++;
    subscribers_.push_back({id, std::move(handler)});
    return id;
  }
  void Unsubscribe(Id id) {
    for (auto& s : subscribers_)
      if (s.id == id) s.id = 0;  // removed after the current Invoke, never called again
    if (invokeDepth_ == 0) Compact();
  }
  void Invoke(Args... args) {
    ++invokeDepth_;
    size_t count = subscribers_.size();  // subscribers added during the call wait for the next one
    for (size_t i = 0; i < count; ++i) {
      if (subscribers_[i].id == 0) continue;
      Handler handler = subscribers_[i].handler;  // the vector may grow during the call
      handler(args...);
    }
    if (--invokeDepth_ == 0) Compact();
  }
  size_t subscriberCount() const {
    size_t n = 0;
    for (auto& s : subscribers_) n += s.id != 0;
    return n;
  }
  void Clear() {
    for (auto& s : subscribers_) s.id = 0;
    if (invokeDepth_ == 0) Compact();
  }

 private:
  struct Subscriber {
    Id id;
    Handler handler;
  };
  void Compact() {
    std::erase_if(subscribers_, [](const Subscriber& s) { return s.id == 0; });
  }
  std::vector<Subscriber> subscribers_;
  Id nextId_ = 1;
  int invokeDepth_ = 0;
};

}  // namespace engine
