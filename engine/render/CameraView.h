#pragma once
// CameraView: a perspective camera's placement and lens, with the projections the game uses to go
// between the world, the viewport and the screen. Pure maths: no GL, usable by headless code.
//
// Conventions (shared with the whole engine): right-handed, Y up. The camera looks along its local
// +Z (like every object's forward), its up is local +Y, so its screen right is local -X.
//
// Viewport space: (0, 0) is the bottom-left corner of the camera's viewport rectangle and (1, 1) the
// top-right. Screen space: drawable pixels with the origin at the bottom-left corner of the whole
// drawable (InputEvent positions and the overlay pass use the same space). In both, z is the depth:
// the distance in metres in front of the camera along its view direction (negative behind it; a
// point behind the camera also comes out mirrored, which callers that point at it rely on).

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class CameraView {
 public:
  glm::vec3 position{0.0f};                        ///< metres, world space
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};      ///< world rotation (identity looks along +Z)
  float fieldOfView = 60.0f;                       ///< vertical, degrees [Limit: 1..179]
  float nearClip = 0.3f;                           ///< metres [Limit: > 0]
  float farClip = 500.0f;                          ///< metres [Limit: > nearClip]
  glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};  ///< x, y, width, height as fractions of the screen
  glm::ivec2 screenSize{540, 1170};                ///< the drawable's size in pixels

  /// Turns the camera to look at `target` from where it stands (`up` picks the roll).
  void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

  glm::vec3 Forward() const { return rotation * glm::vec3(0.0f, 0.0f, 1.0f); }
  glm::vec3 Up() const { return rotation * glm::vec3(0.0f, 1.0f, 0.0f); }
  glm::vec3 Right() const { return rotation * glm::vec3(-1.0f, 0.0f, 0.0f); }

  /// The viewport rectangle in pixels: x, y (bottom-left corner), width, height.
  glm::vec4 PixelRect() const;
  /// Width over height of the viewport rectangle.
  float Aspect() const;

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;  ///< OpenGL clip space (depth -1..1)
  /// ProjectionMatrix() * ViewMatrix(), kept until a field above changes (compared bit for bit),
  /// so that projecting many points through one view builds the matrices once.
  glm::mat4 ViewProjection() const;

  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  /// (x, y) and the z passed through: viewport fractions to screen pixels and back.
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  /// The ray from the near plane through a viewport point (z ignored) into the scene.
  Ray ViewportPointToRay(const glm::vec2& viewport) const;
  /// The ray from the near plane through a screen point in pixels into the scene.
  Ray ScreenPointToRay(const glm::vec2& screen) const;

 private:
  // The fields ViewProjection() was built from, in their order above, and what it built.
  struct Lens {
    glm::vec3 position;
    glm::quat rotation;
    float fieldOfView, nearClip, farClip;
    glm::vec4 viewportRect;
    glm::ivec2 screenSize;
  };
  Lens CurrentLens() const { return {position, rotation, fieldOfView, nearClip, farClip, viewportRect, screenSize}; }
  mutable bool hasViewProjection_ = false;
  mutable Lens viewProjectionLens_{};
  mutable glm::mat4 viewProjection_{1.0f};
};

}  // namespace engine
