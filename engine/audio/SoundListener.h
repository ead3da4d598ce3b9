#pragma once
// SoundListener: the one ear of the sound world — where the player hears from, which way it faces,
// and the master volume every sound passes through.
//
// Each AudioDevice owns one (AudioDevice::listener()). AudioSystem copies the active AudioListener
// component's world position and forward/up vectors here every frame; nothing else should move it.
// Values are kept and readable back on every device; with OpenAL they are applied at once.
// (Named SoundListener so the component can take the name AudioListener.)

#include <glm/vec3.hpp>

namespace engine {

class SoundListener {
 public:
  /// World position in metres. Non-finite values are ignored.
  void SetPosition(glm::vec3 position);
  glm::vec3 position() const { return position_; }

  /// The direction the listener faces and its up direction, world frame; stored normalised. The
  /// engine's objects face their local +Z, so the defaults are forward (0, 0, 1) and up (0, 1, 0).
  /// Returns false and keeps the previous orientation when a vector is zero or not finite, or the
  /// two are parallel.
  bool SetOrientation(glm::vec3 forward, glm::vec3 up);
  glm::vec3 forward() const { return forward_; }
  glm::vec3 up() const { return up_; }

  /// Master volume, 0..1 (clamped); scales every sound of the device. Non-finite values are ignored.
  void SetMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }

 private:
  friend class AudioDevice;
  /// Called by the device once its OpenAL context is current: pushes the state, and every later
  /// change, to AL's listener.
  void UseOpenAL();
  void Apply() const;

  bool useOpenAL_ = false;
  glm::vec3 position_{0.0f, 0.0f, 0.0f};
  glm::vec3 forward_{0.0f, 0.0f, 1.0f};
  glm::vec3 up_{0.0f, 1.0f, 0.0f};
  float masterVolume_ = 1.0f;
};

}  // namespace engine
