/*
 * Converts a material to and from a JSON object. Reading visits the keys that are present and
 * leaves the other members as they were; each value goes through the FieldTraits of its own type,
 * with range checks on top. The texture has no key, so it is neither read nor written.
 */
#include "engine/render/MaterialField.h"

namespace engine {

void FieldTraits<Material>::Read(Material& out, const Json& j, FieldReader& r) {
  if (!j.is_object()) r.Fail("expected an object such as {\"color\": \"#ff8800\", \"lit\": true}");
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Lives for the whole iteration, so the failures below, the unknown key included, are reported
    // under this key.
    FieldReader::Scope scope(r, it.key());
    const std::string& key = it.key();
    if (key == "color") {
      Color c;
      FieldTraits<Color>::Read(c, it.value(), r);
      out.color = c.ToVec4();
    } else if (key == "opacity") {
      FieldTraits<float>::Read(out.opacity, it.value(), r);
      if (out.opacity < 0.0f || out.opacity > 1.0f) r.Fail("opacity is between 0 and 1");
    } else if (key == "lit") {
      FieldTraits<bool>::Read(out.lit, it.value(), r);
    } else if (key == "emissive") {
      FieldTraits<bool>::Read(out.emissive, it.value(), r);
    } else if (key == "emissiveStrength") {
      FieldTraits<float>::Read(out.emissiveStrength, it.value(), r);
      if (out.emissiveStrength < 0.0f) r.Fail("emissiveStrength cannot be negative");
    } else if (key == "doubleSided") {
      FieldTraits<bool>::Read(out.doubleSided, it.value(), r);
    } else {
      r.Fail("unknown material key \"" + key +
             "\" (expected color, opacity, lit, emissive, emissiveStrength, doubleSided)");
    }
  }
}

Json FieldTraits<Material>::Write(const Material& v) {
  // Four numbers are a form the reader accepts, and they avoid rounding the components to 8-bit
  // hex.
  return Json{{"color", Json::array({v.color.r, v.color.g, v.color.b, v.color.a})},
              {"opacity", v.opacity},
              {"lit", v.lit},
              {"emissive", v.emissive},
              {"emissiveStrength", v.emissiveStrength},
              {"doubleSided", v.doubleSided}};
}

}  // namespace engine
