#pragma once
// Light: the sun or a spot light, placed by its object.
//
//   Directional  the sun. Its light travels along the object's forward (+Z); position does not
//                matter. One sun lights the scene: the most recently enabled directional light.
//                Without one, only the ambient light (Camera.h) shades the world.
//   Spot         a cone from the object's position along its forward, `spotAngle` wide, fading to
//                nothing at `range` metres (hazard warnings, highlights). The renderer takes at
//                most Renderer::kMaxSpotLights of them.
//
// Colours are sRGB. The setters clamp to the limits; the tweens of RenderTweens.h use them.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

struct RenderFrame;

enum class LightType { Directional, Spot };

template <>
struct EnumNames<LightType> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Directional", 0}, {"Spot", 1}}; }
};

class Light final : public Component {
  ENGINE_COMPONENT(Light, Component)

 public:
  Light() = default;

  LightType type() const { return type_; }
  void SetType(LightType type) { type_ = type; }
  const Color& color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  float intensity() const { return intensity_; }
  void SetIntensity(float intensity);  ///< [Limit: >= 0]
  /// Full opening of a spot light's cone [Units: degrees] [Limit: 1..179].
  float spotAngle() const { return spotAngle_; }
  void SetSpotAngle(float degrees);
  /// Where a spot light has faded out [Units: metres] [Limit: > 0].
  float range() const { return range_; }
  void SetRange(float metres);
  /// Fraction of a spot cone's half angle over which its edge fades [Limit: 0..1].
  float softness() const { return softness_; }
  void SetSoftness(float softness);
  /// The sun's wrap: 0 leaves faces turned away unlit, 1 wraps the light all the way round
  /// (softer low-poly shapes) [Limit: 0..1].
  float wrap() const { return wrap_; }
  void SetWrap(float wrap);

  /// Adds this light to `frame`: sets frame.sun (directional) or appends a SpotLight.
  void AddToFrame(RenderFrame& frame) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  LightType type_ = LightType::Directional;
  Color color_{1.0f, 0.96f, 0.88f};
  float intensity_ = 1.0f;
  float spotAngle_ = 30.0f;
  float range_ = 10.0f;
  float softness_ = 0.25f;
  float wrap_ = 0.5f;
};

}  // namespace engine
