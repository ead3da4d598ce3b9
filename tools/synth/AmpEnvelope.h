#pragma once
// AmpEnvelope: the gain curve of one voice played for a given gate time.
//
// Attack (linear, at least 1 ms) -> hold -> decay towards sustain while the gate is open -> release
// after the gate closes. It starts at exactly 0 and reaches exactly 0 at EndTime(), so a voice can never
// start or stop with a click. A gate shorter than the attack releases from the level reached.
// With sustain 0 the envelope is percussive: the gate is stretched to cover attack + hold + decay, so a
// hit rings out for its decay even when its note is short.

#include "tools/synth/Recipe.h"

namespace synth {

class AmpEnvelope {
 public:
  /// `gate` in seconds [Limit: > 0]. No reference to `shape` is kept.
  AmpEnvelope(const Envelope& shape, double gate);

  /// Gain 0..1 at `t` seconds since the voice started.
  double Level(double t) const;
  /// Seconds from the voice's start to silence: (stretched) gate + release.
  double EndTime() const { return _gate + _release; }

 private:
  double GateLevel(double t) const;

  Envelope _shape;
  double _gate;
  double _attack;
  double _release;
  double _releaseFrom;  // level when the gate closes
};

}  // namespace synth
