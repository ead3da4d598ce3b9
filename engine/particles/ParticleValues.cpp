/*
 * Picks values from ranges and converts the ranges to and from JSON. A constant has a short form
 * (a number or one colour), a true range a form with two ends; Write chooses by isConstant, Read
 * by the JSON type.
 */
#include "engine/particles/ParticleValues.h"

#include "engine/core/Random.h"

namespace engine {

// A constant draws nothing from Random, so turning it into a true range shifts the draws that
// follow in a seeded run.
float ParticleRange::Pick() const { return isConstant() ? min : Random::Range(min, max); }

// One draw blends the whole colour; channels are not picked separately.
Color ParticleColorRange::Pick() const { return isConstant() ? min : Color::Lerp(min, max, Random::value()); }

void FieldTraits<ParticleRange>::Read(ParticleRange& out, const Json& j, FieldReader& r) {
  if (j.is_number()) {
    out = ParticleRange(detail::ReadFloat(j, r));
    return;
  }
  if (!j.is_array() || j.size() != 2) r.Fail("expected a number or [min, max]");
  float ends[2];
  detail::ReadFloats<2>(ends, j, r);
  out = ParticleRange(ends[0], ends[1]);
}

Json FieldTraits<ParticleRange>::Write(const ParticleRange& v) {
  if (v.isConstant()) return v.min;
  return Json::array({v.min, v.max});
}

void FieldTraits<ParticleColorRange>::Read(ParticleColorRange& out, const Json& j, FieldReader& r) {
  if (!j.is_object()) {
    Color constant;
    FieldTraits<Color>::Read(constant, j, r);
    out = ParticleColorRange(constant);
    return;
  }
  // Runs before the check for missing ends, so {"min": c, "mx": c} is reported as unknown "mx",
  // not as a missing "max".
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "min" && it.key() != "max") {
      FieldReader::Scope scope(r, it.key());
      r.Fail("unknown field \"" + it.key() + "\" (a random colour is {\"min\": colour, \"max\": colour})");
    }
  }
  if (!j.contains("min") || !j.contains("max")) r.Fail("a random colour needs both \"min\" and \"max\"");
  // Filled locally, so out is assigned only after both ends are read.
  ParticleColorRange read;
  {
    FieldReader::Scope scope(r, "min");
    FieldTraits<Color>::Read(read.min, j["min"], r);
  }
  {
    FieldReader::Scope scope(r, "max");
    FieldTraits<Color>::Read(read.max, j["max"], r);
  }
  out = read;
}

Json FieldTraits<ParticleColorRange>::Write(const ParticleColorRange& v) {
  if (v.isConstant()) return FieldTraits<Color>::Write(v.min);
  return Json{{"min", FieldTraits<Color>::Write(v.min)}, {"max", FieldTraits<Color>::Write(v.max)}};
}

}  // namespace engine
