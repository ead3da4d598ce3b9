#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

#include <spdlog/spdlog.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenRecord.h"

namespace engine {

namespace {

// Frame lengths are floats: sixty frames of 1/60 s sum to a hair under or over one second. A tween
// within this much of its end counts as ended, so it lands on the frame a player expects.
constexpr double kEndEpsilon = 1e-5;  // seconds

// Managers alive in the process, by serial, so that a handle never reaches a destroyed one.
std::vector<std::pair<uint32_t, TweenManager*>>& Managers() {
  static std::vector<std::pair<uint32_t, TweenManager*>> managers;
  return managers;
}
uint32_t nextManagerSerial = 1;

glm::quat SlerpShortest(const glm::quat& from, glm::quat to, float t) {
  float cosine = glm::dot(from, to);
  if (cosine < 0) {  // q and -q are the same rotation; take the one on the near side
    to = -to;
    cosine = -cosine;
  }
  if (cosine > 0.9995f) return glm::normalize(from + (to - from) * t);  // nearly equal: a line is exact enough
  const float angle = std::acos(cosine);
  const float s = std::sin(angle);
  return (std::sin((1 - t) * angle) / s) * from + (std::sin(t * angle) / s) * to;
}

}  // namespace

// [SECTION] Construction and lookup.

TweenManager::TweenManager() : TweenManager(Scene::Active()) {}

TweenManager::TweenManager(Scene& scene) : scene_(&scene), serial_(nextManagerSerial++) {
  Managers().emplace_back(serial_, this);
  records_.reserve(64);
  freeRecords_.reserve(64);
  running_.reserve(64);
  starting_.reserve(64);
}

TweenManager::~TweenManager() {
  auto& managers = Managers();
  managers.erase(
      std::remove_if(managers.begin(), managers.end(), [this](const auto& entry) { return entry.second == this; }),
      managers.end());
}

TweenManager& TweenManager::Of(Scene& scene) { return scene.GetOrAddSystem<TweenManager>(scene); }

TweenManager& TweenManager::For(const Object& target) {
  GameObject* owner = OwnerOf(const_cast<Object&>(target));
  Scene* scene = owner ? owner->scene() : nullptr;
  return Of(scene ? *scene : Scene::Active());
}

TweenManager* TweenManager::FromSerial(uint32_t serial) {
  for (auto& [s, manager] : Managers())
    if (s == serial) return manager;
  return nullptr;
}

GameObject* TweenManager::OwnerOf(Object& target) {
  // GameObject is final: its exact type says it (a cast down a component's class tree costs more).
  if (typeid(target) == typeid(GameObject)) return static_cast<GameObject*>(&target);
  if (auto* component = dynamic_cast<Component*>(&target)) return &component->gameObject();
  return nullptr;
}

Transform& TweenManager::TransformOf(const Record& r) { return *static_cast<Transform*>(r.target.Get()); }

bool TweenManager::IsLive(const Record& r) {
  return r.state == Record::State::Waiting || r.state == Record::State::Running;
}

TweenManager::Record* TweenManager::Resolve(uint32_t slot, uint32_t generation) const {
  if (slot >= records_.size()) return nullptr;
  Record* r = records_[slot].get();
  return r->generation == generation && r->state != Record::State::Free ? r : nullptr;
}

TweenManager::Record* TweenManager::ResolveActive(const Tween& tween) const {
  if (tween.manager_ != serial_) return nullptr;
  Record* r = Resolve(tween.slot_, tween.generation_);
  return r && IsLive(*r) ? r : nullptr;
}

// [SECTION] Starting tweens.

Tween TweenManager::Start(Kind kind, Object* target) {
  uint32_t slot;
  if (!freeRecords_.empty()) {
    slot = freeRecords_.back();
    freeRecords_.pop_back();
  } else {
    slot = static_cast<uint32_t>(records_.size());
    records_.push_back(std::make_unique<Record>());
  }
  Record& r = *records_[slot];
  r.state = Record::State::Waiting;
  r.kind = kind;
  r.serial = nextSerial_++;
  r.startFrame = scene_->clock().frameCount();
  if (target) {
    r.hasTarget = true;
    r.target = target;
    r.targetObject = OwnerOf(*target);
  }
  starting_.push_back(slot);
  return Tween(serial_, slot, r.generation);
}

Tween TweenManager::Move(Transform& target, const glm::vec3& to, float duration) {
  Tween t = Start(Kind::Position, &target);
  Record& r = *records_[t.slot_];
  r.toV = to;
  r.duration = std::max(0.0f, duration);
  return t;
}

Tween TweenManager::LocalMove(Transform& target, const glm::vec3& to, float duration) {
  Tween t = Start(Kind::LocalPosition, &target);
  Record& r = *records_[t.slot_];
  r.toV = to;
  r.duration = std::max(0.0f, duration);
  return t;
}

Tween TweenManager::Jump(Transform& target, const glm::vec3& to, float jumpPower, int jumps, float duration) {
  Tween t = Start(Kind::Jump, &target);
  Record& r = *records_[t.slot_];
  r.toV = to;
  r.jumpPower = jumpPower;
  r.jumps = std::max(1, jumps);
  r.duration = std::max(0.0f, duration);
  return t;
}

Tween TweenManager::Rotate(Transform& target, const glm::quat& to, float duration) {
  Tween t = Start(Kind::Rotation, &target);
  Record& r = *records_[t.slot_];
  r.toQ = glm::normalize(to);
  r.duration = std::max(0.0f, duration);
  return t;
}

Tween TweenManager::LocalRotate(Transform& target, const glm::quat& to, float duration) {
  Tween t = Start(Kind::LocalRotation, &target);
  Record& r = *records_[t.slot_];
  r.toQ = glm::normalize(to);
  r.duration = std::max(0.0f, duration);
  return t;
}

Tween TweenManager::Scale(Transform& target, const glm::vec3& to, float duration) {
  Tween t = Start(Kind::Scale, &target);
  Record& r = *records_[t.slot_];
  r.toV = to;
  r.duration = std::max(0.0f, duration);
  return t;
}

Tween TweenManager::ColorTo(Object& target, std::function<Color()> getter, std::function<void(const Color&)> setter,
                            const Color& to, float duration) {
  Tween t = Start(Kind::Color, &target);
  Record& r = *records_[t.slot_];
  r.getColor = std::move(getter);
  r.setColor = std::move(setter);
  r.toC = to;
  r.duration = std::max(0.0f, duration);
  return t;
}

Tween TweenManager::FloatTo(Object& target, std::function<float()> getter, std::function<void(float)> setter, float to,
                            float duration) {
  Tween t = Start(Kind::Float, &target);
  Record& r = *records_[t.slot_];
  r.getFloat = std::move(getter);
  r.setFloat = std::move(setter);
  r.toF = to;
  r.duration = std::max(0.0f, duration);
  return t;
}

Tween TweenManager::Value(Object& target, float from, float to, float duration, std::function<void(float)> setter) {
  Tween t = Start(Kind::Float, &target);
  Record& r = *records_[t.slot_];
  r.fromGiven = true;
  r.fromF = from;
  r.toF = to;
  r.setFloat = std::move(setter);
  r.duration = std::max(0.0f, duration);
  return t;
}

Sequence TweenManager::CreateSequence() {
  Tween t = Start(Kind::Sequence, nullptr);
  return Sequence(t.manager_, t.slot_, t.generation_);
}

// [SECTION] Sequence building.

bool TweenManager::AddStep(Sequence& sequence, float at, Tween tween, bool atEnd) {
  Record* s = ResolveActive(sequence);
  if (!s || s->kind != Kind::Sequence) return false;
  if (s->locked) {
    spdlog::warn("Sequence::Append: the sequence has already begun; add every step in the frame it is created");
    return false;
  }
  Record* c = ResolveActive(tween);
  if (!c) {
    if (tween.manager_ != 0 && tween.manager_ != serial_)
      spdlog::warn("Sequence::Append: the tween belongs to another scene's manager; start it on this one");
    return false;  // an empty or finished tween: nothing to add
  }
  if (c == s) {
    spdlog::warn("Sequence::Append: a sequence cannot contain itself");
    return false;
  }
  if (c->parent != Record::kNoParent) {
    spdlog::warn("Sequence::Append: the tween is already in a sequence; start a new tween for this one");
    return false;
  }
  if (c->state != Record::State::Waiting || c->time > 0) {
    spdlog::warn("Sequence::Append: the tween has already begun; add tweens in the frame they are started");
    return false;
  }
  c->parent = sequence.slot_;
  c->locked = true;  // a nested sequence keeps the length it had when added
  const double start = atEnd ? s->duration : std::max(0.0f, at);
  Step step;
  step.at = start;
  step.slot = tween.slot_;
  step.generation = tween.generation_;
  auto position = std::upper_bound(s->steps.begin(), s->steps.end(), start,
                                   [](double when, const Step& other) { return when < other.at; });
  s->steps.insert(position, std::move(step));
  s->lastStepAt = start;
  s->duration = std::max(s->duration, static_cast<float>(start + c->delay + c->duration));
  return true;
}

void TweenManager::AddCallbackStep(Sequence& sequence, float at, std::function<void()> callback, bool atEnd) {
  Record* s = ResolveActive(sequence);
  if (!s || s->kind != Kind::Sequence || !callback) return;
  if (s->locked) {
    spdlog::warn("Sequence::AppendCallback: the sequence has already begun; add every step in the frame it is created");
    return;
  }
  const double start = atEnd ? s->duration : std::max(0.0f, at);
  Step step;
  step.at = start;
  step.callback = std::move(callback);
  auto position = std::upper_bound(s->steps.begin(), s->steps.end(), start,
                                   [](double when, const Step& other) { return when < other.at; });
  s->steps.insert(position, std::move(step));
  s->lastStepAt = start;
  s->duration = std::max(s->duration, static_cast<float>(start));
}

// [SECTION] Updating.

void TweenManager::Begin(Record& r) {
  switch (r.kind) {
    case Kind::Position:
    case Kind::Jump:
      r.fromV = TransformOf(r).position();
      break;
    case Kind::LocalPosition:
      r.fromV = TransformOf(r).localPosition();
      break;
    case Kind::Rotation:
      r.fromQ = TransformOf(r).rotation();
      break;
    case Kind::LocalRotation:
      r.fromQ = TransformOf(r).localRotation();
      break;
    case Kind::Scale:
      r.fromV = TransformOf(r).localScale();
      break;
    case Kind::Color:
      if (r.getColor) r.fromC = r.getColor();
      break;
    case Kind::Float:
      if (!r.fromGiven && r.getFloat) r.fromF = r.getFloat();
      break;
    case Kind::Sequence:
      r.locked = true;
      break;
  }
}

void TweenManager::Apply(Record& r, float linear, bool atEnd) {
  // At the end every kind writes its end value itself, not the blend at 1, so it lands exactly.
  const float e = atEnd ? 1.0f : EaseValue(r.ease, linear);
  switch (r.kind) {
    case Kind::Position:
      TransformOf(r).SetPosition(atEnd ? r.toV : glm::mix(r.fromV, r.toV, e));
      break;
    case Kind::LocalPosition:
      TransformOf(r).SetLocalPosition(atEnd ? r.toV : glm::mix(r.fromV, r.toV, e));
      break;
    case Kind::Jump: {
      glm::vec3 p = r.toV;
      if (!atEnd) {
        p = glm::mix(r.fromV, r.toV, e);
        const float hop = linear * static_cast<float>(r.jumps);
        const float s = hop - std::floor(hop);  // progress within the current hop
        p.y += r.jumpPower * 4 * s * (1 - s);
      }
      TransformOf(r).SetPosition(p);
      break;
    }
    case Kind::Rotation:
      TransformOf(r).SetRotation(atEnd ? r.toQ : SlerpShortest(r.fromQ, r.toQ, e));
      break;
    case Kind::LocalRotation:
      TransformOf(r).SetLocalRotation(atEnd ? r.toQ : SlerpShortest(r.fromQ, r.toQ, e));
      break;
    case Kind::Scale:
      TransformOf(r).SetLocalScale(atEnd ? r.toV : glm::mix(r.fromV, r.toV, e));
      break;
    case Kind::Color:
      if (r.setColor) r.setColor(atEnd ? r.toC : Color::Lerp(r.fromC, r.toC, e));
      break;
    case Kind::Float:
      if (r.setFloat) r.setFloat(atEnd ? r.toF : r.fromF + (r.toF - r.fromF) * e);
      break;
    case Kind::Sequence:
      break;
  }
}

void TweenManager::Goto(uint32_t slot, double time) {
  Record* r = records_[slot].get();  // records never move, so r stays valid through callbacks
  if (!IsLive(*r)) return;
  if (r->hasTarget && !r->target.Get()) {
    Stop(slot);  // the target is gone: no value is written
    if (!r->completeWhenTargetGoes) return;
    std::function<void()> callback = std::move(r->onComplete);
    r->onComplete = nullptr;
    if (callback) callback();
    return;
  }
  if (time < r->delay - kEndEpsilon) return;
  if (r->state == Record::State::Waiting) {
    r->state = Record::State::Running;
    Begin(*r);
    if (r->state != Record::State::Running) return;  // a getter stopped it
  }
  const double local = std::max(0.0, time - r->delay);
  const bool atEnd = local >= r->duration - kEndEpsilon;
  if (r->kind == Kind::Sequence)
    GotoSequence(slot, atEnd ? r->duration : local);
  else
    Apply(*r, atEnd ? 1.0f : static_cast<float>(local / r->duration), atEnd);
  if (!atEnd || r->state != Record::State::Running) return;  // still moving, or a callback stopped it
  Stop(slot);  // (a finished sequence has finished its steps; this only marks it)
  std::function<void()> callback = std::move(r->onComplete);
  r->onComplete = nullptr;
  if (callback) callback();
}

void TweenManager::GotoSequence(uint32_t slot, double local) {
  Record& s = *records_[slot];
  // The steps never change once the sequence has begun, so references into them stay valid.
  for (Step& step : s.steps) {
    if (local < step.at - kEndEpsilon) break;  // sorted by start: the rest start later
    if (step.callback) {
      if (!step.fired) {
        step.fired = true;
        step.callback();
      }
    } else if (Resolve(step.slot, step.generation)) {
      Goto(step.slot, local - step.at);
    }
    if (s.state != Record::State::Running) return;  // a callback killed or completed the sequence
  }
}

void TweenManager::Finish(uint32_t slot, bool complete) {
  Record& r = *records_[slot];
  if (!IsLive(r)) return;
  if (complete)
    Goto(slot, static_cast<double>(r.delay) + r.duration);  // jump to the end; runs the callback
  else
    Stop(slot);
}

void TweenManager::Stop(uint32_t slot) {
  Record& r = *records_[slot];
  r.state = Record::State::Done;
  // The steps of a stopped sequence stop with it, so that no handle or Kill reaches them later.
  for (Step& step : r.steps)
    if (!step.callback)
      if (Record* child = Resolve(step.slot, step.generation); child && IsLive(*child)) Stop(step.slot);
}

void TweenManager::Free(uint32_t slot) {
  Record& r = *records_[slot];
  for (Step& step : r.steps) {
    if (step.callback || !Resolve(step.slot, step.generation)) continue;
    // A step started during this frame's walk still waits in starting_; it must not stay listed once
    // its record goes back to the pool (a reuse would then be listed twice).
    std::erase(starting_, step.slot);
    Free(step.slot);
  }
  const uint32_t generation = r.generation + 1 == 0 ? 1 : r.generation + 1;  // 0 means "empty handle"
  std::vector<Step> steps = std::move(r.steps);
  steps.clear();  // keep the capacity for the next sequence
  r = Record{};
  r.generation = generation;
  r.steps = std::move(steps);
  freeRecords_.push_back(slot);
}

void TweenManager::AfterTimedCalls() {
  if (Scene* ticking = Scene::ActiveOrNull(); ticking && ticking != scene_) {
    if (!warnedScene_)
      spdlog::warn("TweenManager: added to a scene that was not active; use scene.GetOrAddSystem<TweenManager>(scene)");
    warnedScene_ = true;
    scene_ = ticking;  // the scene being ticked is the one this system belongs to
  }
  const Clock& clock = scene_->clock();
  const int64_t frame = clock.frameCount();
  const double gameDelta = clock.deltaTime();
  const double realDelta = clock.unscaledDeltaTime();

  running_.insert(running_.end(), starting_.begin(), starting_.end());
  starting_.clear();

  const size_t count = running_.size();  // tweens started during the walk wait in starting_
  for (size_t i = 0; i < count; ++i) {
    const uint32_t slot = running_[i];
    Record& r = *records_[slot];
    if (!IsLive(r) || r.parent != Record::kNoParent || r.startFrame >= frame) continue;
    r.time += r.realTime ? realDelta : gameDelta;
    Goto(slot, r.time);
  }

  // After the walk: free what ended, drop what a sequence now drives.
  size_t kept = 0;
  for (size_t i = 0; i < running_.size(); ++i) {
    const uint32_t slot = running_[i];
    Record& r = *records_[slot];
    if (r.state == Record::State::Free || r.parent != Record::kNoParent) continue;
    if (r.state == Record::State::Done) {
      Free(slot);
      continue;
    }
    running_[kept++] = slot;
  }
  running_.resize(kept);
}

// [SECTION] Stopping.

bool TweenManager::Matches(const Record& r, const Object& target, bool byGameObject) const {
  if (byGameObject) return static_cast<const Object*>(r.targetObject.Get()) == &target;
  return r.target.Get() == &target;
}

int TweenManager::Kill(const Object& target, bool complete) {
  const bool byGameObject = dynamic_cast<const GameObject*>(&target) != nullptr;
  const uint64_t before = nextSerial_;  // tweens started by callbacks below are left alone
  const size_t count = records_.size();
  int stopped = 0;
  for (size_t i = 0; i < count; ++i) {
    const Record& r = *records_[i];
    if (!IsLive(r) || r.serial >= before || !r.hasTarget || !Matches(r, target, byGameObject)) continue;
    Finish(static_cast<uint32_t>(i), complete);
    ++stopped;
  }
  return stopped;
}

int TweenManager::KillAll(bool complete) {
  // Top-level ones only, in start order: completing a sequence completes its steps in their order.
  // Tweens started by the callbacks join starting_ past the counts taken here and are left alone.
  int stopped = 0;
  const auto stopAll = [&](const std::vector<uint32_t>& list) {
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
      const uint32_t slot = list[i];
      const Record& r = *records_[slot];
      if (!IsLive(r) || r.parent != Record::kNoParent) continue;
      Finish(slot, complete);
      ++stopped;
    }
  };
  stopAll(running_);
  stopAll(starting_);
  return stopped;
}

bool TweenManager::IsTweening(const Object& target) const {
  const bool byGameObject = dynamic_cast<const GameObject*>(&target) != nullptr;
  for (const auto& r : records_)
    if (IsLive(*r) && r->hasTarget && Matches(*r, target, byGameObject)) return true;
  return false;
}

int TweenManager::activeCount() const {
  int count = 0;
  for (const auto& r : records_)
    if (IsLive(*r) && r->parent == Record::kNoParent) ++count;
  return count;
}

}  // namespace engine
