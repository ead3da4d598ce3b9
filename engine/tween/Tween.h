#pragma once
// Tween: a small handle to one running tween (or sequence) of a TweenManager.
//
// A handle is three integers; copy it freely and keep it in a component field. It never owns the
// tween: the manager does, and the handle reads as inactive once the tween has finished, been
// killed, lost its target, or once its manager (its scene) is gone. Calls on an inactive or empty
// handle do nothing.
//
// Settings chain on the handle right after the tween is started, before its first update (which
// comes in the next frame's tween phase):
//   engine::TweenMove(transform(), target, 0.4f).SetDelay(0.1f).SetEase(engine::Ease::OutBack)
//       .OnComplete([this] { Land(); });
// Delay and clock are read when the tween begins (and when it is added to a sequence); ease and the
// completion callback may be changed until it finishes.

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class Object;
class TweenManager;

class Tween {
 public:
  /// An empty handle: inactive, every call is a no-op.
  Tween() = default;

  /// True from the moment it is started (delay included) until it finishes or is stopped.
  bool IsActive() const;
  /// Stops it. With `complete`, it first jumps to its end value and runs its completion callback
  /// (a sequence completes every step it has not reached yet, in order); without, values stay where
  /// they are and nothing runs. No-op when inactive.
  void Kill(bool complete = false);
  /// Same as Kill(true).
  void Complete() { Kill(true); }

  /// Waits this long before it begins moving; its start values are read when the wait ends
  /// [Units: s] [Limit: >= 0].
  Tween& SetDelay(float seconds);
  /// The curve of its progress (default kDefaultEase, out-quad). Ignored by sequences.
  Tween& SetEase(Ease ease);
  /// Called once when it reaches its end (or is killed with complete = true). Never called when it
  /// is killed without completing, nor when its target is destroyed unless
  /// SetCompleteWhenTargetDestroyed asks for it. It may start and kill tweens.
  Tween& OnComplete(std::function<void()> callback);
  /// true: when the target is destroyed before the end, the tween stops (writing nothing) and its
  /// completion callback runs once, at the tween's next update (the next tween phase after the
  /// destruction; for a step of a sequence, when the sequence reaches that step). For a caller that
  /// hands control back in the completion (a weapon flying to a fighter whose copy is replaced must
  /// still give the weapon back). false (default): it stops silently. Not when the scene ends:
  /// tweens are dropped silently then.
  Tween& SetCompleteWhenTargetDestroyed(bool complete = true);
  /// false (default): the game clock, which stretches with the time scale and waits while it is 0.
  /// true: real time, which ignores the time scale (menus shown while the game is paused).
  /// A tween inside a sequence follows the sequence's clock.
  Tween& SetUpdate(bool realTime);

  /// Length of the movement without the delay (for a sequence, of all its steps) [Units: s];
  /// 0 when inactive.
  float duration() const;

  /// True when both handles name the same tween (even if it is over now).
  bool operator==(const Tween& other) const = default;

 protected:
  friend class TweenManager;
  Tween(uint32_t manager, uint32_t slot, uint32_t generation)
      : manager_(manager), slot_(slot), generation_(generation) {}
  TweenManager* Manager() const;

  uint32_t manager_ = 0;     // serial of the owning manager; 0: empty handle
  uint32_t slot_ = 0;        // the tween's record in the manager
  uint32_t generation_ = 0;  // changes whenever the record is reused
};

/// A sequence: a timeline of tweens, pauses and callbacks that is itself a tween (delay, completion,
/// kill, clock). Start one with TweenManager::CreateSequence() or TweenSequence().
///
/// Steps are placed while the sequence is being built, before its first update; a sequence that has
/// begun (or was added into another sequence) is locked and refuses further steps (logged). A tween
/// added to a sequence is driven by it from then on: it no longer updates on its own, its own clock
/// setting is ignored, and its delay becomes part of its step. It can still be killed on its own
/// (by handle or by target); the sequence then skips it.
class Sequence : public Tween {
 public:
  Sequence() = default;

  /// Adds `tween` at the end of the sequence (after everything added so far).
  Sequence& Append(Tween tween);
  /// Adds `tween` at the start time of the last step added, so the two run in parallel.
  Sequence& Join(Tween tween);
  /// Adds `tween` at `atSeconds` from the start of the sequence [Units: s] [Limit: >= 0].
  Sequence& Insert(float atSeconds, Tween tween);
  /// Adds a pause at the end [Units: s] [Limit: >= 0].
  Sequence& AppendInterval(float seconds);
  /// Adds a callback at the end (it runs when the sequence reaches that point).
  Sequence& AppendCallback(std::function<void()> callback);
  /// Adds a callback at `atSeconds` from the start of the sequence [Units: s].
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

  /// Gives the sequence a target: TweenManager::Kill(target) then stops it, and it stops silently
  /// when the target is destroyed (or completes, with SetCompleteWhenTargetDestroyed). A sequence
  /// has no target unless given one.
  Sequence& SetTarget(Object& target);

  // The Tween settings, returning the sequence so that building can continue in one chain.
  Sequence& SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return *this;
  }
  Sequence& OnComplete(std::function<void()> callback) {
    Tween::OnComplete(std::move(callback));
    return *this;
  }
  Sequence& SetUpdate(bool realTime) {
    Tween::SetUpdate(realTime);
    return *this;
  }
  Sequence& SetCompleteWhenTargetDestroyed(bool complete = true) {
    Tween::SetCompleteWhenTargetDestroyed(complete);
    return *this;
  }

 private:
  friend class TweenManager;
  Sequence(uint32_t manager, uint32_t slot, uint32_t generation) : Tween(manager, slot, generation) {}
};

}  // namespace engine
