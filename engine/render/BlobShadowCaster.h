#pragma once
// BlobShadowCaster (content type "BlobShadow"): a soft dark disc on the ground under its object,
// the cheap shadow of stylised games.
//
// The ground is found straight below the object: with a physics world in the scene, by a ray cast
// down from just above the object's position (kRayLift metres, so an object standing on the ground
// still finds it; the object's own colliders contain the start and are not hit), on the raycast
// layers, at most `maxDistance` metres, skipping trigger volumes; the disc lies on the hit with its
// normal. A scene without a physics world has the plane y = 0 for ground. Nothing is drawn when no
// ground is found (over the sea, falling off the island) or when the object is below that plane.
//
// The disc fades and shrinks as the object rises: at height h above the ground the opacity is
// opacity * (1 - h / fadeHeight) and the radius radius * (0.6 + 0.4 * (1 - h / fadeHeight)), so it
// is gone at fadeHeight.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace engine {

struct BlobShadow;
struct RenderFrame;

class BlobShadowCaster final : public Component {
  ENGINE_COMPONENT(BlobShadowCaster, Component)

 public:
  /// How far above the object's position the ground ray starts [Units: metres].
  static constexpr float kRayLift = 0.25f;

  BlobShadowCaster() = default;

  float radius = 0.5f;        ///< on the ground, at height 0 [Units: metres] [Limit: > 0]
  float opacity = 0.45f;      ///< darkness at the centre, at height 0 [Limit: 0..1]
  float fadeHeight = 6.0f;    ///< height at which the shadow is gone [Units: metres] [Limit: > 0]
  float maxDistance = 50.0f;  ///< how far down the ground is looked for [Units: metres]

  /// The shadow for the object's current position; false when none is drawn.
  bool ComputeShadow(BlobShadow& out) const;
  /// Appends the shadow to frame.shadows when there is one.
  void AddToFrame(RenderFrame& frame) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  /// The ground point and normal under `position`; false when there is none.
  bool FindGround(const glm::vec3& position, glm::vec3& point, glm::vec3& normal) const;
};

}  // namespace engine
