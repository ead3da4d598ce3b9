#pragma once
// TextMesh: a 3D label standing at its object's world position (nicknames over fighters, floating
// scores), drawn from the game font's atlas.
//
// The anchor (alignment, verticalAlignment) sits on the object's position. A billboard label faces
// the camera and stays upright on screen; otherwise it reads along the object's local +X with local
// +Y up, readable from the local +Z side. `size` is the em size in metres, times the object's world
// scale on Y. With depthTest off the label is drawn over everything (labels that must stay
// readable). Colours are sRGB.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Font.h"

#include <string>

namespace engine {

struct RenderFrame;

template <>
struct EnumNames<TextAlign> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Left", 0}, {"Center", 1}, {"Right", 2}}; }
};
template <>
struct EnumNames<TextVAlign> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"Top", 0}, {"Middle", 1}, {"Baseline", 2}, {"Bottom", 3}};
  }
};

class TextMesh final : public Component {
  ENGINE_COMPONENT(TextMesh, Component)

 public:
  TextMesh() = default;

  std::string text;   ///< UTF-8; '\n' breaks lines
  float size = 0.5f;  ///< em size [Units: metres] [Limit: > 0]
  Color color = Color::White();
  TextAlign alignment = TextAlign::Center;
  TextVAlign verticalAlignment = TextVAlign::Middle;
  float outlineWidth = 0.0f;  ///< [Units: em] [Limit: 0..0.15, the font's distance range]
  Color outlineColor = Color::Black();
  bool billboard = true;
  bool depthTest = true;

  void SetColor(const Color& c) { color = c; }

  /// Appends this label to frame.labels (nothing for empty text).
  void AddToFrame(RenderFrame& frame) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
