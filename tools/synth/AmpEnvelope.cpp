#include "tools/synth/AmpEnvelope.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
constexpr double kLn1000 = 6.907755278982137;  // a -60 dB fall
constexpr double kMinimumRamp = 0.001;         // seconds: anything faster clicks
}  // namespace

AmpEnvelope::AmpEnvelope(const Envelope& shape, double gate)
    : _shape(shape),
      _gate(gate),
      _attack(std::max(shape.attack, kMinimumRamp)),
      _release(std::max(shape.release, kMinimumRamp)) {
  // A percussive voice (no sustain) rings through its whole decay however short its gate.
  if (_shape.sustain == 0) _gate = std::max(_gate, _attack + _shape.hold + _shape.decay);
  _releaseFrom = GateLevel(_gate);
}

double AmpEnvelope::GateLevel(double t) const {
  if (t < _attack) return t / _attack;
  t -= _attack;
  if (t < _shape.hold) return 1;
  t -= _shape.hold;
  double fall =
      _shape.curve == Curve::Exponential ? std::exp(-kLn1000 * t / _shape.decay) : std::max(0.0, 1 - t / _shape.decay);
  return _shape.sustain + (1 - _shape.sustain) * fall;
}

double AmpEnvelope::Level(double t) const {
  if (t <= 0) return 0;
  if (t < _gate) return GateLevel(t);
  double x = (t - _gate) / _release;
  if (x >= 1) return 0;
  // The exponential release is multiplied by a straight ramp so it lands on exactly zero.
  if (_shape.curve == Curve::Exponential) return _releaseFrom * std::exp(-4.6 * x) * (1 - x);
  return _releaseFrom * (1 - x);
}

}  // namespace synth
