#pragma once
// Component: a piece of behaviour or data attached to a GameObject.
//
// Lifecycle contract (dispatched by Scene; see Scene.h for the frame order):
//   creation   Awake()          once, when the component first becomes part of an active object
//                               (AddComponent on an active object, Instantiate, or the first
//                               activation of its object). Instantiate runs Awake for every component
//                               of the new tree, in hierarchy order, before any OnEnable.
//   enable     OnEnable()       after Awake, and every time it becomes active and enabled again.
//   first frame Start()         once, before its first FixedUpdate or Update, if enabled then.
//   every frame Update(), LateUpdate()
//   every physics step FixedUpdate()
//   disable    OnDisable()      when it stops being active and enabled (deactivation, enabled = false,
//                               destruction).
//   destruction OnDestroy()     once, when destroyed, if Awake ran.
//   application quit OnApplicationQuit()  to every awakened component, before the final destruction.
// Inactive objects get no callbacks until activated. Contact callbacks come from the physics module.
//
// Ownership: the GameObject owns its components. Keep a Handle<T> to refer to one from elsewhere.

#include <cassert>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  static const TypeInfo& StaticType();
  virtual const TypeInfo& GetType() const { return StaticType(); }
  static void Reflect(TypeBuilder<Component>& t);
  /// Which of FixedUpdate, Update and LateUpdate the class overrides (FrameHook bits): the scene
  /// walks a component for those hooks only. ENGINE_COMPONENT answers for its class; a class
  /// without one is walked for all three.
  virtual uint8_t frameHooks() const { return kAllFrameHooks; }
  /// Which contact callbacks the class overrides (ContactHook bits): the physics hands trigger and
  /// collision contacts to those components only. Same rule as frameHooks.
  virtual uint8_t contactHooks() const { return kAllContactHooks; }

  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  /// The name of the component's object.
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  /// Disabled components get no frame callbacks; they keep their data and their timed calls.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Shortcuts to the object's searches.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // [SECTION] Timed calls. All run on the component, stop when it is destroyed, and never run
  // synchronously: even with a delay of 0 they come at the earliest on the next frame.

  /// Calls the named operation (declared in Reflect) once after `delay` seconds of game clock.
  void Invoke(std::string_view operation, float delay);
  /// Calls it after `firstDelay`, then every `period` seconds of game clock.
  void InvokeRepeating(std::string_view operation, float firstDelay, float period);
  /// Cancels every named timed call of this component.
  void CancelInvoke();
  /// Cancels the named timed calls of one operation.
  void CancelInvoke(std::string_view operation);
  bool IsInvoking(std::string_view operation) const;
  /// Calls `action` once after `delay` seconds (game clock, or real time when `realTime`). Like a
  /// coroutine, it is dropped when the object is deactivated first.
  void StartDelayed(float delay, std::function<void()> action, bool realTime = false);
  /// Cancels every pending timed call of this component at once: the named ones (Invoke,
  /// InvokeRepeating) and the delayed lambdas (StartDelayed). What a component does when it is
  /// reset or handed over, so that nothing it scheduled before runs afterwards.
  void CancelTimedCalls();

  /// Calls the named operation now. Returns false (and logs) when the type has no such operation.
  bool CallOperation(std::string_view operation, const OperationArg& arg = {});

  bool awakened() const { return awakened_; }

  /// Called on a copy made by Instantiate after its reflected fields were copied, for the rare
  /// component whose state cannot be expressed as fields. `map` finds the copies of other objects.
  virtual void OnAfterClone(const Component& original, const CloneMap& map) {}

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

 public:
  // Contact callbacks, raised by the physics module after each step.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}
  virtual void OnParticleCollision(GameObject& other) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class Cloner;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool live_ = false;                // OnEnable ran and OnDisable has not (it is in the scene's walk lists)
  bool destroyed_ = false;           // OnDestroy ran or is running
  size_t walkIndex_[3] = {0, 0, 0};  // position in each of the scene's walk lists it is in, while live_
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

namespace detail {
/// True when T declares a reflected record of its own (ENGINE_COMPONENT): then its Reflect takes
/// a TypeBuilder of T itself, not of a base it inherited the record from.
template <class T>
constexpr bool HasOwnTypeRecord() {
  if constexpr (std::is_base_of_v<Component, T>)
    return std::is_same_v<decltype(&T::Reflect), void (*)(TypeBuilder<T>&)>;
  else
    return false;
}
}  // namespace detail

/// Whether a component is a T (or derives from it), as dynamic_cast<T*> answers, with the same
/// pointer. For a T with a record of its own the answer comes from the records: a component's
/// record (its own class's, or that of the nearest base with one when its class has none) is T's
/// or has T's among its bases exactly when the component derives from T, because a class's record
/// names the record of the class it derives from (ENGINE_COMPONENT's Base). Debug builds check
/// every answer against dynamic_cast.
template <class T>
class ComponentMatch {
 public:
  T* operator()(Component* c) const {
    if constexpr (kByRecord) {
      T* match = c->GetType().IsA(*wanted_) ? static_cast<T*>(c) : nullptr;
      assert(match == dynamic_cast<T*>(c) &&
             "a component record disagrees with its C++ bases: ENGINE_COMPONENT(Type, Base) must name the "
             "class's own base (or the nearest one with a record)");
      return match;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

 private:
  using Plain = std::remove_cv_t<T>;
  static constexpr bool kByRecord = detail::HasOwnTypeRecord<Plain>();
  static const TypeInfo* Wanted() {
    if constexpr (kByRecord)
      return &Plain::StaticType();
    else
      return nullptr;
  }
  const TypeInfo* wanted_ = Wanted();  // T's record, read once per search
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
}  // namespace engine
