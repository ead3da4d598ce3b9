/*
 * Handle calls that forward to the manager's record of a tween. Each call finds the manager by
 * serial, then the record by slot and generation; if either lookup fails, the call changes nothing
 * and setters still return the handle, so a chain carries on. Tween and callback steps are placed
 * by the manager, while a pause or a target is written straight into the sequence's record.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <utility>

#include <spdlog/spdlog.h>

#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRecord.h"

namespace engine {

TweenManager* Tween::Manager() const { return manager_ ? TweenManager::FromSerial(manager_) : nullptr; }

bool Tween::IsActive() const {
  TweenManager* m = Manager();
  return m && m->ResolveActive(*this);
}

void Tween::Kill(bool complete) {
  // Finish takes a bare slot, so the generation must be checked first; otherwise an old handle
  // could stop a newer tween that reuses the record.
  if (TweenManager* m = Manager(); m && m->ResolveActive(*this)) m->Finish(slot_, complete);
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenManager* m = Manager())
    if (auto* r = m->ResolveActive(*this)) r->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenManager* m = Manager())
    if (auto* r = m->ResolveActive(*this)) r->ease = ease;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenManager* m = Manager())
    if (auto* r = m->ResolveActive(*this)) r->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::SetCompleteWhenTargetDestroyed(bool complete) {
  if (TweenManager* m = Manager())
    if (auto* r = m->ResolveActive(*this)) r->completeWhenTargetGoes = complete;
  return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
  if (TweenManager* m = Manager())
    if (auto* r = m->ResolveActive(*this)) r->realTime = realTime;
  return *this;
}

float Tween::duration() const {
  if (TweenManager* m = Manager())
    if (auto* r = m->ResolveActive(*this)) return r->duration;
  return 0;
}

Sequence& Sequence::Append(Tween tween) {
  if (TweenManager* m = Manager()) m->AddStep(*this, 0, tween, true);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  // With A (0.4 s) and B (0.3 s) appended, joining C (0.6 s) starts it at 0.4 beside B, and the
  // length grows from 0.7 to 1.0.
  if (TweenManager* m = Manager())
    if (auto* r = m->ResolveActive(*this)) m->AddStep(*this, static_cast<float>(r->lastStepAt), tween, false);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
  if (TweenManager* m = Manager()) m->AddStep(*this, atSeconds, tween, false);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenManager* m = Manager()) {
    auto* r = m->ResolveActive(*this);
    if (!r || r->kind != TweenManager::Kind::Sequence) return *this;
    if (r->locked) {
      spdlog::warn(
          "Sequence::AppendInterval: the sequence has already begun; add every step in the frame it is created");
      return *this;
    }
    // A pause stores no step, only length. The old end is saved before it grows: at length 0.4,
    // after a 0.2 s pause, Join starts at 0.4 and Append at 0.6.
    r->lastStepAt = r->duration;
    r->duration += std::max(0.0f, seconds);
  }
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (TweenManager* m = Manager()) m->AddCallbackStep(*this, 0, std::move(callback), true);
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  if (TweenManager* m = Manager()) m->AddCallbackStep(*this, atSeconds, std::move(callback), false);
  return *this;
}

Sequence& Sequence::SetTarget(Object& target) {
  if (TweenManager* m = Manager())
    if (auto* r = m->ResolveActive(*this)) {
      // Tells a destroyed target from none at all: Goto stops a record only when this is set and
      // the target is gone.
      r->hasTarget = true;
      r->target = &target;
      // Lets Kill on a GameObject also match a sequence whose target is one of its components.
      r->targetObject = TweenManager::OwnerOf(target);
    }
  return *this;
}

}  // namespace engine
