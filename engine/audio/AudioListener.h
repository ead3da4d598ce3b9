#pragma once
// AudioListener: the ears of the scene — put one on the player's fighter (or the camera).
//
// The most recently enabled listener that is still enabled is the scene's listener: every frame
// AudioSystem copies its object's world position, forward (+Z) and up (+Y) to the device's
// listener, so positional sources pan and fade around it. When it is disabled or destroyed, the
// one enabled before it takes over; with none, the device's listener stays where it last was.
// Listeners on detached templates do nothing.
//
// The global volume (SetVolume) scales every sound of the game, like a master fader. It belongs to
// the process, not to a listener or a scene: it survives scene changes and applies to every scene's
// device (at once for the active scene, from the next frame for others). Main thread only.

#include "engine/core/Component.h"

namespace engine {

class AudioListener final : public Component {
  ENGINE_COMPONENT(AudioListener, Component)

 public:
  AudioListener() = default;

  /// The master volume of every sound [Limit: 0..1; clamped; non-finite values are ignored].
  static void SetVolume(float volume);
  static float volume();

  /// True while this is its scene's listener.
  bool isActiveListener() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
