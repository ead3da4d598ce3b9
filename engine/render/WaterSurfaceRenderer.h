#pragma once
// WaterSurfaceRenderer (content type "WaterSurface"): the stylised sea round the island. Its
// object's world position gives the centre (x, z) and the height of the surface at rest (y); the
// fields give its extent and colours (RenderFrame.h's WaterSurface draws it). One sea is drawn: the
// most recently enabled one. Colours are sRGB.

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

struct RenderFrame;

class WaterSurfaceRenderer final : public Component {
  ENGINE_COMPONENT(WaterSurfaceRenderer, Component)

 public:
  WaterSurfaceRenderer() = default;

  float innerRadius = 0.0f;   ///< no water inside (hidden under the island anyway) [Units: metres]
  float outerRadius = 80.0f;  ///< [Units: metres] [Limit: > innerRadius]
  float shoreRadius = 9.0f;   ///< where foam gathers round the island [Units: metres]
  Color shallowColor{0.30f, 0.85f, 0.90f};
  Color deepColor{0.07f, 0.45f, 0.78f};
  Color foamColor{0.95f, 1.0f, 1.0f};
  float waveHeight = 0.06f;  ///< vertical roll [Units: metres]
  float bandSpeed = 0.4f;    ///< how fast the colour bands drift outward [Units: metres per second]

  /// Sets frame.water from this sea.
  void FillFrame(RenderFrame& frame) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
