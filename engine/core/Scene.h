#pragma once
// Scene: the world the game runs in — the root objects, the clock, timed calls, the update lists,
// the deferred destructions and the systems (physics, navigation, tweens, animation, rendering).
//
// One frame (Tick), in this order:
//   1. input                      systems' Input()
//   2. pending Start()s
//   3. fixed steps that are due   each: FixedUpdate of all components, then systems' FixedStep()
//                                 in their order (navigation crowd, physics step, contact callbacks)
//   4. pending Start()s, then Update() of all components
//   5. timed calls                (Invoke, InvokeRepeating, delayed lambdas)
//   6. systems' AfterTimedCalls() (tweens)
//   7. systems' Animate()         (animation; events fire here)
//   8. LateUpdate() of all components
//   9. systems' Render()
//  10. end-of-frame destruction   (Destroy)
//
// Walks are never disturbed by changes: components enabled during a walk join the next walk,
// components disabled or destroyed during a walk are skipped from that moment on. Each of the three
// walks (FixedUpdate, Update, LateUpdate) goes over the components whose class overrides that hook
// (Component::frameHooks), in the order they were enabled: most components (renderers, colliders,
// bodies, UI pieces) have none, and calling their empty hooks each frame was most of a walk.
//
// Exactly one scene is "active" at a time; the static helpers (Time, Instantiate, Destroy,
// GameObject::Create) work on it. The scenes alive form a stack with the active one on top: a new
// scene goes on top, SetActive() brings a scene to the top, Tick() makes its scene active for the
// frame and gives the top back afterwards (to the scene active before, when it still lives and no
// other scene was made active during the frame), and a
// destroyed scene leaves the stack wherever it stands, so the next one down becomes active when it
// was on top. Scenes may therefore be destroyed in any order.

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Handle.h"
#include "engine/core/TimerQueue.h"

namespace engine {

class GameObject;
class Component;

/// A per-scene service with hooks in the frame. Systems are owned by the scene.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  /// Lower runs first within a phase (navigation 100, physics 200, ...).
  virtual int order() const { return 0; }
  virtual void Input() {}
  virtual void FixedStep(float fixedDeltaTime) {}
  virtual void AfterTimedCalls() {}
  virtual void Animate() {}
  virtual void Render() {}
  /// Called by Scene::Quit before the final destruction.
  virtual void OnSceneQuit() {}
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The active scene. Calling this with no scene alive is a programming error (asserts).
  static Scene& Active();
  /// The active scene, or nullptr when no scene is alive.
  static Scene* ActiveOrNull();
  /// Makes this scene the active one (brings it to the top of the stack).
  void SetActive();
  /// Every scene alive, the active one last (the stack above, bottom first).
  static std::vector<Scene*> AliveScenes();

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  TimerQueue& timers() { return timers_; }

  /// The root objects, in order.
  std::vector<GameObject*> GetRootGameObjects() const;
  /// Adds a new empty root object.
  GameObject* CreateGameObject(std::string name = "GameObject");
  /// Takes ownership of a detached tree and makes it a root (callbacks run if it is active).
  GameObject* AddRoot(std::unique_ptr<GameObject> root);
  /// Adds several trees as roots, in order, as one load: every object is in the scene before the
  /// first Awake runs, and every Awake runs before the first OnEnable.
  void AddRoots(std::vector<std::unique_ptr<GameObject>> roots);

  /// Runs one frame of `realDeltaSeconds` (see the order above).
  void Tick(float realDeltaSeconds);
  /// Sends the application-quit notice to every awakened component, then destroys everything.
  void Quit();
  bool isQuitting() const { return quitting_; }

  // [SECTION] Destruction.
  /// Destroys at the end of the current frame (or after `delay` seconds of game clock).
  void Destroy(GameObject* object, float delay = 0);
  void Destroy(Component* component, float delay = 0);
  /// Destroys at once: OnDisable then OnDestroy for the whole subtree (pre-order), then frees it.
  /// Refused (logged) while a walk runs over the children of its parent or of any object in its
  /// subtree (see GameObject.h, "Walks"): use Destroy then.
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);

  // [SECTION] Systems.
  template <class T>
  T* GetSystem() const {
    // A scene has a handful of systems, asked for thousands of times a second (every ray cast, every
    // tween): their type records are compared by address first, by name only where that fails.
    const std::type_info& type = typeid(T);
    for (const SystemEntry& entry : systems_)
      if (entry.type == &type) return static_cast<T*>(entry.system.get());
    for (const SystemEntry& entry : systems_)
      if (*entry.type == type) return static_cast<T*>(entry.system.get());
    return nullptr;
  }
  template <class T, class... Args>
  T& GetOrAddSystem(Args&&... args) {
    if (T* existing = GetSystem<T>()) return *existing;
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    AddSystem(typeid(T), std::move(system));
    return ref;
  }

  /// Number of components in the update lists (enabled and active), for tests and the inspector.
  size_t liveComponentCount() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class Cloner;

  void AddSystem(const std::type_info& type, std::unique_ptr<SceneSystem> system);
  template <class F>
  void ForEachSystem(F&& call);
  void RunStarts();
  enum Walk { kFixedUpdateWalk, kUpdateWalk, kLateUpdateWalk, kWalkCount };
  template <class F>
  void WalkLive(Walk walk, F&& call);
  void CompactLive(Walk walk);

  // Called by GameObject/Component when a component's state flips.
  void MakeLive(Component& c);
  void MakeNotLive(Component& c);
  void Awaken(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void FlushDestroyQueue(bool dueOnly);
  std::unique_ptr<GameObject> Detach(GameObject& object);
  /// OnDisable and OnDestroy for a subtree, marking it; false when it cannot be destroyed here.
  bool TearDown(GameObject& root);
  /// Destroys every root, for the scene's own end (Quit, destruction).
  void DestroyAllRoots();
  /// True (and logged) when a walk over the children of `object`'s parent or inside its subtree runs.
  bool RefusedDuringWalk(const char* caller, const GameObject& object) const;

  Clock clock_;
  TimerQueue timers_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  /// For each walk, the enabled components of active objects with that hook, in enable order;
  /// empty entries are holes left by disabling, closed before the next walk.
  struct WalkList {
    std::vector<Component*> items;
    bool hasHoles = false;
  };
  WalkList walks_[kWalkCount];
  size_t liveCount_ = 0;  // live components other than transforms
  std::vector<Handle<Component>> pendingStart_;
  int walkDepth_ = 0;
  struct PendingDestroy {
    Handle<Object> target;
    bool isObject;
    double dueTime;
  };
  void QueueDestroy(const PendingDestroy& pending);
  std::vector<PendingDestroy> destroyQueue_;
  double firstDestroyDue_ = std::numeric_limits<double>::infinity();  // earliest dueTime in destroyQueue_
  struct SystemEntry {
    const std::type_info* type;
    std::unique_ptr<SceneSystem> system;
  };
  std::vector<SystemEntry> systems_;  // one of each type, in the order they were added
  std::vector<SceneSystem*> systemOrder_;
  std::vector<SceneSystem*> pendingSystems_;  // added during a walk of systemOrder_
  int systemWalkDepth_ = 0;
  bool quitting_ = false;
};

}  // namespace engine
