#pragma once
// MaterialField: lets a component declare an engine::Material as one reflected field, so content
// writes a renderer's look as a nested object:
//
//   "material": { "color": "#ff8a3d", "opacity": 1, "lit": true, "emissive": false,
//                 "emissiveStrength": 0.6, "doubleSided": false }
//
// Every key is optional (missing keys keep the component's value); an unknown key is a content
// error naming its JSON pointer. Colours are sRGB, as everywhere in content ("#rrggbb",
// "#rrggbbaa", [r, g, b] or [r, g, b, a] in 0..1). A clone copies the whole material (a texture,
// set from code, is shared: textures never change once shared).

#include "engine/core/Reflection.h"
#include "engine/render/Material.h"

namespace engine {

template <>
struct FieldTraits<Material> {
  static constexpr FieldKind kind = FieldKind::Struct;
  static void Read(Material& out, const Json& j, FieldReader& r);
  static void Clone(Material& d, const Material& s, const CloneMap&) { d = s; }
  static Json Write(const Material& v);
};

}  // namespace engine
