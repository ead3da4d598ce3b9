#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include <spdlog/spdlog.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Every scene alive, the active one last. A scene is in it exactly once from construction to
// destruction.
std::vector<Scene*>& SceneStack() {
  static std::vector<Scene*> stack;
  return stack;
}

bool IsAlive(const Scene* scene) {
  const auto& stack = SceneStack();
  return std::find(stack.begin(), stack.end(), scene) != stack.end();
}

void BringToTop(Scene* scene) {
  auto& stack = SceneStack();
  auto it = std::find(stack.begin(), stack.end(), scene);
  if (it == stack.end() || it + 1 == stack.end()) return;
  stack.erase(it);
  stack.push_back(scene);
}

// Makes a scene active while it lives, then gives the top back to the scene that was active
// before, unless that one has been destroyed meanwhile (or another scene was made active).
class ActiveForNow {
 public:
  explicit ActiveForNow(Scene* scene) : scene_(scene), before_(Scene::ActiveOrNull()) { BringToTop(scene); }
  ~ActiveForNow() {
    if (before_ && before_ != scene_ && Scene::ActiveOrNull() == scene_ && IsAlive(before_)) BringToTop(before_);
  }
  ActiveForNow(const ActiveForNow&) = delete;
  ActiveForNow& operator=(const ActiveForNow&) = delete;

 private:
  Scene* scene_;
  Scene* before_;
};

}  // namespace

Scene::Scene() { SceneStack().push_back(this); }

Scene::~Scene() {
  {
    // Tear down without the quit notice (Quit() sends it when the application really quits). The
    // destruction hooks see this scene as the active one.
    ActiveForNow active(this);
    DestroyAllRoots();
    systemOrder_.clear();
    // The last added first; each leaves the list before it is destroyed, so GetSystem never hands
    // out one being destroyed.
    while (!systems_.empty()) {
      std::unique_ptr<SceneSystem> last = std::move(systems_.back().system);
      systems_.pop_back();
    }
  }
  std::erase(SceneStack(), this);
}

Scene& Scene::Active() {
  assert(!SceneStack().empty() && "No scene exists: create an engine::Scene before using objects or Time");
  return *SceneStack().back();
}

Scene* Scene::ActiveOrNull() {
  const auto& stack = SceneStack();
  return stack.empty() ? nullptr : stack.back();
}

void Scene::SetActive() { BringToTop(this); }

std::vector<Scene*> Scene::AliveScenes() { return SceneStack(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

GameObject* Scene::CreateGameObject(std::string name) {
  return AddRoot(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
}

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> root) {
  GameObject* raw = root.get();
  std::vector<std::unique_ptr<GameObject>> one;
  one.push_back(std::move(root));
  AddRoots(std::move(one));
  return raw;
}

void Scene::AddRoots(std::vector<std::unique_ptr<GameObject>> roots) {
  std::vector<GameObject*> added;
  for (auto& root : roots) {
    GameObject* raw = root.get();
    raw->parent_ = nullptr;
    raw->transform().NoteHierarchyChange();
    roots_.push_back(std::move(root));
    added.push_back(raw);
    std::vector<GameObject*> stack{raw};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      o->scene_ = this;
      for (auto& c : o->children_) stack.push_back(c.get());
    }
  }
  GameObject::RefreshActivationOf(added);
}

template <class F>
void Scene::ForEachSystem(F&& call) {
  // A system added from inside a hook joins the order after this walk (the list never changes
  // while it is walked, and walking it allocates nothing).
  ++systemWalkDepth_;
  for (size_t i = 0; i < systemOrder_.size(); ++i) call(*systemOrder_[i]);
  if (--systemWalkDepth_ == 0 && !pendingSystems_.empty()) {
    for (SceneSystem* added : pendingSystems_) systemOrder_.push_back(added);
    pendingSystems_.clear();
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](SceneSystem* a, SceneSystem* b) { return a->order() < b->order(); });
  }
}

void Scene::AddSystem(const std::type_info& type, std::unique_ptr<SceneSystem> system) {
  if (systemWalkDepth_ > 0) {
    pendingSystems_.push_back(system.get());
  } else {
    systemOrder_.push_back(system.get());
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](SceneSystem* a, SceneSystem* b) { return a->order() < b->order(); });
  }
  systems_.push_back({&type, std::move(system)});
}

size_t Scene::liveComponentCount() const { return liveCount_; }

// [SECTION] Component state changes.

void Scene::Awaken(Component& c) {
  if (c.awakened_) return;
  c.awakened_ = true;
  c.Awake();
}

void Scene::Enable(Component& c) {
  if (c.live_ || c.destroyed_) return;
  MakeLive(c);
  if (!c.started_) pendingStart_.push_back(&c);
  c.OnEnable();
}

void Scene::Disable(Component& c) {
  if (!c.live_) return;
  MakeNotLive(c);
  c.OnDisable();
}

void Scene::MakeLive(Component& c) {
  c.live_ = true;
  if (&c == c.gameObject_->transform_) return;  // transforms have no frame callbacks: keep them out of the walks
  static_assert(kFixedUpdateHook == 1 << kFixedUpdateWalk && kUpdateHook == 1 << kUpdateWalk &&
                kLateUpdateHook == 1 << kLateUpdateWalk);
  ++liveCount_;
  const uint8_t hooks = c.frameHooks();
  for (int w = 0; w < kWalkCount; ++w) {
    if (!(hooks & (1u << w))) continue;  // FrameHook bits are in Walk order
    c.walkIndex_[w] = walks_[w].items.size();
    walks_[w].items.push_back(&c);
  }
}

void Scene::MakeNotLive(Component& c) {
  c.live_ = false;
  if (&c == c.gameObject_->transform_) return;
  --liveCount_;
  for (int w = 0; w < kWalkCount; ++w) {
    WalkList& list = walks_[w];
    const size_t i = c.walkIndex_[w];
    if (i >= list.items.size() || list.items[i] != &c) continue;  // not in this walk
    if (walkDepth_ == 0 && i + 1 == list.items.size()) {
      list.items.pop_back();
      continue;
    }
    list.items[i] = nullptr;  // the hole is closed before the next walk
    list.hasHoles = true;
  }
}

void Scene::CompactLive(Walk walk) {
  WalkList& list = walks_[walk];
  if (!list.hasHoles) return;
  size_t out = 0;
  for (Component* c : list.items) {
    if (!c) continue;
    c->walkIndex_[walk] = out;
    list.items[out++] = c;
  }
  list.items.resize(out);
  list.hasHoles = false;
}

template <class F>
void Scene::WalkLive(Walk walk, F&& call) {
  if (walkDepth_ == 0) CompactLive(walk);
  ++walkDepth_;
  std::vector<Component*>& items = walks_[walk].items;
  const size_t count = items.size();  // components enabled during the walk join the next one
  for (size_t i = 0; i < count; ++i) {
    Component* c = items[i];
    if (c && c->started_) call(*c);
  }
  if (--walkDepth_ == 0) CompactLive(walk);
}

void Scene::RunStarts() {
  std::vector<Handle<Component>> starting;
  starting.swap(pendingStart_);
  for (auto& handle : starting) {
    Component* c = handle.Get();
    if (!c || c->started_) continue;
    if (!c->live_) {
      continue;  // disabled before its first frame: it is queued again when enabled
    }
    c->started_ = true;
    c->Start();
  }
}

// [SECTION] The frame.

void Scene::Tick(float realDeltaSeconds) {
  ActiveForNow active(this);
  clock_.BeginFrame(realDeltaSeconds);

  ForEachSystem([](SceneSystem& s) { s.Input(); });
  RunStarts();

  const int steps = clock_.TakeDueFixedSteps();
  for (int i = 0; i < steps; ++i) {
    clock_.BeginFixedStep();
    WalkLive(kFixedUpdateWalk, [](Component& c) { c.FixedUpdate(); });
    ForEachSystem([this](SceneSystem& s) { s.FixedStep(clock_.fixedDeltaTime()); });
    clock_.EndFixedStep();
  }

  RunStarts();
  WalkLive(kUpdateWalk, [](Component& c) { c.Update(); });
  timers_.Run(clock_);
  ForEachSystem([](SceneSystem& s) { s.AfterTimedCalls(); });
  ForEachSystem([](SceneSystem& s) { s.Animate(); });
  WalkLive(kLateUpdateWalk, [](Component& c) { c.LateUpdate(); });
  ForEachSystem([](SceneSystem& s) { s.Render(); });
  FlushDestroyQueue(true);
}

void Scene::Quit() {
  if (quitting_) return;
  quitting_ = true;
  // Every awakened component hears about the quit before anything is torn down.
  std::vector<Handle<Component>> everyone;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {  // hierarchy order
    for (auto& c : o.components_)
      if (c->awakened_) everyone.push_back(c.get());
    for (auto& ch : o.children_) collect(*ch);
  };
  for (auto& r : roots_) collect(*r);
  for (auto& h : everyone)
    if (Component* c = h.Get()) c->OnApplicationQuit();
  ForEachSystem([](SceneSystem& s) { s.OnSceneQuit(); });
  DestroyAllRoots();
}

void Scene::DestroyAllRoots() {
  // The scene goes as a whole, so no walk guard applies here (a walk cannot outlive its scene).
  while (!roots_.empty()) {
    GameObject& root = *roots_.back();
    if (!root.destroying_) TearDown(root);
    std::unique_ptr<GameObject> owned = Detach(root);  // roots made by the hooks are met next
  }
}

bool Scene::RefusedDuringWalk(const char* caller, const GameObject& object) const {
  const GameObject* busy =
      object.parent_ && object.parent_->childWalks_ > 0 ? object.parent_ : object.FindBusyWalkInSubtree();
  if (!busy) return false;
  GameObject::ReportBusyWalk(caller, *busy);
  return true;
}

// [SECTION] Destruction.

void Scene::Destroy(GameObject* object, float delay) {
  if (!object || object->pendingDestroy_ || object->destroying_) return;
  if (delay <= 0) object->pendingDestroy_ = true;
  QueueDestroy({Handle<Object>(object), true, clock_.timeAsDouble() + std::max(0.0f, delay)});
}

void Scene::Destroy(Component* component, float delay) {
  if (!component || component->destroyed_) return;
  QueueDestroy({Handle<Object>(component), false, clock_.timeAsDouble() + std::max(0.0f, delay)});
}

void Scene::QueueDestroy(const PendingDestroy& pending) {
  destroyQueue_.push_back(pending);
  firstDestroyDue_ = std::min(firstDestroyDue_, pending.dueTime);
}

void Scene::FlushDestroyQueue(bool dueOnly) {
  const double now = clock_.timeAsDouble();
  // Most frames nothing is due (footprints and effects wait seconds): no pass over the queue then.
  if (dueOnly && now < firstDestroyDue_) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& p : destroyQueue_) (!dueOnly || p.dueTime <= now ? due : later).push_back(p);
  destroyQueue_ = std::move(later);

  // Objects: every teardown first, then one pass over each sibling list that lost objects, so that
  // destroying many children of one parent costs one sweep instead of one search and shift each.
  // A list is named by its owner (null: the scene's roots), taken after the teardown, whose
  // callbacks may have moved the object.
  std::vector<GameObject*> touched;
  bool rootsTouched = false;
  for (auto& p : due) {
    if (!p.isObject) continue;
    auto* object = static_cast<GameObject*>(p.target.Get());
    if (!object || object->destroying_) continue;
    if (object->FindBusyWalkInSubtree() || (object->parent_ && object->parent_->childWalks_ > 0)) {
      QueueDestroy(p);  // a walk is still running over it (a frame ticked inside a walk): next frame
      continue;
    }
    if (!TearDown(*object)) continue;
    if (GameObject* owner = object->parent_) {
      if (std::find(touched.begin(), touched.end(), owner) == touched.end()) touched.push_back(owner);
    } else {
      rootsTouched = true;
    }
  }
  // An owner that dies in this flush too, or lies under one that does, goes with its children (a
  // destructor frees its children): its list is left alone, since sweeping another list may
  // already have freed it. Decided before any sweep, while every owner is still alive.
  std::erase_if(touched, [](const GameObject* owner) {
    for (const GameObject* o = owner; o != nullptr; o = o->parent_)
      if (o->destroying_) return true;
    return false;
  });
  auto sweep = [](std::vector<std::unique_ptr<GameObject>>& siblings) {
    // Move the dead out before freeing them: their destructors must not run inside erase_if.
    std::vector<std::unique_ptr<GameObject>> dead;
    for (auto& child : siblings)
      if (child && child->destroying_) dead.push_back(std::move(child));
    std::erase_if(siblings, [](const std::unique_ptr<GameObject>& child) { return !child; });
  };
  for (GameObject* owner : touched) sweep(owner->children_);
  if (rootsTouched) sweep(roots_);
  for (auto& p : due) {
    if (p.isObject) continue;
    if (Object* target = p.target.Get()) DestroyImmediate(static_cast<Component*>(target));
  }
  // The queue now holds what was not due, what waits for a walk to end and what the hooks above
  // destroyed; the next flush with work to do is at the first of those.
  firstDestroyDue_ = std::numeric_limits<double>::infinity();
  for (const PendingDestroy& p : destroyQueue_) firstDestroyDue_ = std::min(firstDestroyDue_, p.dueTime);
}

std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  // Search from both ends at once: objects are usually destroyed oldest first or newest first.
  auto it = siblings.end();
  for (size_t front = 0, back = siblings.size(); front < back;) {
    if (siblings[front].get() == &object) {
      it = siblings.begin() + static_cast<std::ptrdiff_t>(front);
      break;
    }
    --back;
    if (siblings[back].get() == &object) {
      it = siblings.begin() + static_cast<std::ptrdiff_t>(back);
      break;
    }
    ++front;
  }
  if (it == siblings.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  siblings.erase(it);
  object.parent_ = nullptr;
  object.transform().NoteHierarchyChange();
  return owned;
}

void Scene::DestroyImmediate(GameObject* object) {
  if (!object || object->destroying_) return;
  if (RefusedDuringWalk("Scene::DestroyImmediate", *object)) return;
  if (!TearDown(*object)) return;
  std::unique_ptr<GameObject> owned = Detach(*object);
  // `owned` frees the subtree here; handles to it read empty from now on.
}

bool Scene::TearDown(GameObject& root) {
  GameObject* object = &root;
  if (!object->parent_ && object->scene_ != this) {
    spdlog::error(
        "Scene::DestroyImmediate: '{}' is the root of a template owned by its loader; "
        "release the template instead",
        object->name());
    return false;
  }

  // Mark the whole subtree first so that callbacks cannot start a second teardown of it.
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroying_ = true;
    subtree.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  std::vector<Handle<Component>> components;
  for (GameObject* o : subtree)
    for (auto& c : o->components_) components.push_back(c.get());

  for (auto& h : components)
    if (Component* c = h.Get()) Disable(*c);
  for (auto& h : components) {
    Component* c = h.Get();
    if (!c || c->destroyed_) continue;
    c->destroyed_ = true;
    if (c->awakened_) c->OnDestroy();
  }
  for (GameObject* o : subtree) o->activeInHierarchy_ = false;
  return true;
}

void Scene::DestroyImmediate(Component* component) {
  if (!component || component->destroyed_) return;
  GameObject& owner = component->gameObject();
  if (component == &owner.transform()) {
    spdlog::error("Scene::DestroyImmediate: a Transform cannot be removed; destroy its GameObject instead");
    return;
  }
  Disable(*component);
  component->destroyed_ = true;
  if (component->awakened_) component->OnDestroy();
  auto& list = owner.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == component; });
  if (it != list.end()) list.erase(it);
}

}  // namespace engine
