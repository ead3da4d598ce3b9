#pragma once
// Camera: the scene's eye. Its object's world position and rotation place the view (it looks along
// the object's forward, +Z, with the object's up on top of the screen); the fields below give the
// lens and the look of the world around the arena (sky, ambient light, fog).
//
// The main camera, the one drawn and the one Camera::main() returns: the most recently enabled
// camera tagged "MainCamera", or, when no enabled camera has that tag, the most recently enabled
// camera. The projections use the screen's size (Screen::width/height, which the window keeps up to
// date), so they agree with what is drawn:
//   viewport space  (0, 0) bottom-left of the camera's rect, (1, 1) top-right, z = depth in metres
//   screen space    drawable pixels, origin bottom-left, y up, z = depth in metres
// (the conventions of CameraView.h, which does the maths).

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/CameraView.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct RenderFrame;

class Camera final : public Component {
  ENGINE_COMPONENT(Camera, Component)

 public:
  Camera() = default;

  // [SECTION] Lens (reflected).
  float fieldOfView = 60.0f;    ///< vertical [Units: degrees] [Limit: 1..179]
  float nearClipPlane = 0.3f;   ///< [Units: metres] [Limit: > 0]
  float farClipPlane = 500.0f;  ///< [Units: metres] [Limit: > nearClipPlane]
  /// The part of the screen drawn into: x, y (bottom-left corner), width, height, as fractions.
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};

  // [SECTION] Surroundings (reflected). Colours are sRGB.
  Color skyTopColor{0.36f, 0.66f, 0.95f};         ///< the background gradient, top of the screen
  Color skyBottomColor{0.78f, 0.92f, 1.0f};       ///< and bottom
  Color ambientSkyColor{0.66f, 0.78f, 0.98f};     ///< light on faces turned up
  Color ambientGroundColor{0.52f, 0.46f, 0.38f};  ///< light on faces turned down
  float ambientIntensity = 0.55f;                 ///< [Limit: >= 0]
  Color fogColor{0.78f, 0.92f, 1.0f};
  float fogStart = 30.0f;                  ///< [Units: metres from the camera]
  float fogEnd = 110.0f;                   ///< [Units: metres] where the fog reaches fogAmount
  float fogAmount = 0.0f;                  ///< [Limit: 0..1] 0 turns the fog off
  float rimStrength = 0.25f;               ///< [Limit: 0..1] light on silhouette edges
  Color shadowColor{0.10f, 0.14f, 0.28f};  ///< tint of the blob shadows

  /// The main camera of the active scene (see above), or null when it has none.
  static Camera* main();

  /// The view as the renderer and the projections use it: this object's world pose, the lens, and
  /// a screen of Screen::width() x Screen::height() pixels.
  CameraView View() const;
  /// The same for a drawable of `screenSize` pixels.
  CameraView ViewFor(glm::ivec2 screenSize) const;

  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const { return View().WorldToViewportPoint(world); }
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const { return View().WorldToScreenPoint(world); }
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const { return View().ViewportToScreenPoint(viewport); }
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const { return View().ScreenToViewportPoint(screen); }
  /// The ray from the near plane through a screen pixel (x, y; z ignored) into the scene.
  Ray ScreenPointToRay(const glm::vec3& screen) const { return View().ScreenPointToRay(glm::vec2(screen)); }
  /// The ray from the near plane through a viewport point (x, y; z ignored) into the scene.
  Ray ViewportPointToRay(const glm::vec3& viewport) const { return View().ViewportPointToRay(glm::vec2(viewport)); }

  /// Width over height of the camera's rect on the current screen.
  float aspect() const { return View().Aspect(); }

  /// Writes the view, sky, ambient light, fog, rim and shadow tint into `frame` for a drawable of
  /// `screenSize` pixels (used by RenderSystem).
  void FillFrame(RenderFrame& frame, glm::ivec2 screenSize) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
