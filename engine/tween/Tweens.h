#pragma once
// One-line tween helpers for game code. Each starts a tween on the manager of the scene its target
// lives in and returns the handle for chaining settings (see Tween.h and the rules in TweenManager.h):
//
//   engine::TweenScale(transform(), glm::vec3(1.2f), 0.15f).SetEase(engine::Ease::OutBack);
//   engine::TweenJump(weapon.transform(), hand.position(), 1.5f, 1, 0.5f).OnComplete([&] { Grab(); });
//   engine::TweenColor(*image, &Image::color, &Image::SetColor, engine::Color::Clear(), 0.3f);
//   engine::TweenFloat(*light, &Light::intensity, &Light::SetIntensity, 0.0f, 1.0f);
//   engine::KillTweens(gameObject());   // everything moving this object, its Transform included
//
// Durations are seconds of the game clock unless SetUpdate(true) asks for real time.

#include <concepts>
#include <functional>
#include <type_traits>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Transform;

/// World position to `to` [Units: m] over `duration` [Units: s].
Tween TweenMove(Transform& target, const glm::vec3& to, float duration);
/// Local position (relative to the parent) to `to` [Units: m].
Tween TweenLocalMove(Transform& target, const glm::vec3& to, float duration);
/// Jumps to the world point `to` in `jumps` hops [Limit: >= 1] that rise `jumpPower` metres at
/// their peak, landing exactly on `to` (see TweenManager::Jump).
Tween TweenJump(Transform& target, const glm::vec3& to, float jumpPower, int jumps, float duration);
/// World rotation to `to`, the shortest way round.
Tween TweenRotate(Transform& target, const glm::quat& to, float duration);
/// Local rotation to `to`, the shortest way round.
Tween TweenLocalRotate(Transform& target, const glm::quat& to, float duration);
/// Local scale to `to`.
Tween TweenScale(Transform& target, const glm::vec3& to, float duration);
/// A float from `from` to `to`, handed to `setter`; stops silently when `target` is destroyed.
Tween TweenValue(Object& target, float from, float to, float duration, std::function<void(float)> setter);
/// An empty sequence on the active scene's manager.
Sequence TweenSequence();
/// Stops the tweens of `target` (a GameObject: also those of its components); see TweenManager::Kill.
int KillTweens(const Object& target, bool complete = false);

/// Fades a colour property of `target` to `to`. `getter` and `setter` are anything std::invoke can
/// call on the target: member functions (`&Image::color`, `&Image::SetColor`), a data member as the
/// getter, or lambdas taking `T&` (and the value, for the setter). The getter runs once when the fade begins, the
/// setter every update; neither runs once the target is destroyed.
template <class T, class Getter, class Setter>
requires std::derived_from<T, Object> && std::invocable<Getter&, T&> && std::invocable<Setter&, T&, const Color&> Tween
TweenColor(T& target, Getter getter, Setter setter, const Color& to, float duration) {
  Handle<T> handle(&target);
  return TweenManager::For(target).ColorTo(
      target,
      [handle, getter]() -> Color {
        T* t = handle.Get();
        return t ? Color(std::invoke(getter, *t)) : Color();
      },
      [handle, setter](const Color& c) {
        if (T* t = handle.Get()) std::invoke(setter, *t, c);
      },
      to, duration);
}

/// Tweens a float property of `target` (light intensity, spot angle in degrees...) from its value
/// when the tween begins to `to`; getter and setter as for TweenColor.
template <class T, class Getter, class Setter>
requires std::derived_from<T, Object> && std::invocable<Getter&, T&> && std::invocable<Setter&, T&, float> Tween
TweenFloat(T& target, Getter getter, Setter setter, float to, float duration) {
  Handle<T> handle(&target);
  return TweenManager::For(target).FloatTo(
      target,
      [handle, getter]() -> float {
        T* t = handle.Get();
        return t ? static_cast<float>(std::invoke(getter, *t)) : 0.0f;
      },
      [handle, setter](float v) {
        if (T* t = handle.Get()) std::invoke(setter, *t, v);
      },
      to, duration);
}

}  // namespace engine
