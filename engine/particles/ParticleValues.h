#pragma once
// ParticleRange and ParticleColorRange: start values of a particle, each either a constant or a
// random pick between two ends, drawn from the engine's random service (Random.h) when the particle
// is born, so a seeded game replays its effects exactly. A constant draws no random number.
//
// In content files:
//   ParticleRange       1.5            a constant
//                       [0.5, 2]       uniformly between min and max
//   ParticleColorRange  "#ff8800" or [r, g, b] or [r, g, b, a]     a constant colour
//                       {"min": colour, "max": colour}             a random blend of the two:
//                       one draw t in [0, 1], every channel min + (max - min) * t

#include "engine/core/Color.h"
#include "engine/core/Reflection.h"

namespace engine {

struct ParticleRange {
  float min = 0.0f;
  float max = 0.0f;

  constexpr ParticleRange() = default;
  /// A constant; implicit so that `system.startSize = 0.3f;` reads naturally.
  constexpr ParticleRange(float constant) : min(constant), max(constant) {}  // NOLINT
  constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}

  bool isConstant() const { return min == max; }
  /// `min` when constant (no random draw), otherwise Random::Range(min, max).
  float Pick() const;
  bool operator==(const ParticleRange&) const = default;
};

struct ParticleColorRange {
  Color min = Color::White();
  Color max = Color::White();

  constexpr ParticleColorRange() = default;
  constexpr ParticleColorRange(Color constant) : min(constant), max(constant) {}  // NOLINT
  constexpr ParticleColorRange(Color lo, Color hi) : min(lo), max(hi) {}

  bool isConstant() const { return min == max; }
  /// `min` when constant (no random draw), otherwise Color::Lerp(min, max, Random::value()).
  Color Pick() const;
  bool operator==(const ParticleColorRange&) const = default;
};

template <>
struct FieldTraits<ParticleRange> {
  static constexpr FieldKind kind = FieldKind::Value;
  static void Read(ParticleRange& out, const Json& j, FieldReader& r);
  static void Clone(ParticleRange& d, const ParticleRange& s, const CloneMap&) { d = s; }
  static Json Write(const ParticleRange& v);
};

template <>
struct FieldTraits<ParticleColorRange> {
  static constexpr FieldKind kind = FieldKind::Value;
  static void Read(ParticleColorRange& out, const Json& j, FieldReader& r);
  static void Clone(ParticleColorRange& d, const ParticleColorRange& s, const CloneMap&) { d = s; }
  static Json Write(const ParticleColorRange& v);
};

}  // namespace engine
