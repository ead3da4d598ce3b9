#pragma once
// FilterStage: one filter of a voice, with its cutoff gliding over the voice's start if asked.
//
// Low-pass and high-pass are one-pole (6 dB per octave: gentle, never rings). Band-pass is a resonant
// state-variable filter (trapezoidal integration, stable at any cutoff) scaled to unity gain at its
// centre, so raising q narrows the band without making it louder.

#include "tools/synth/Recipe.h"

namespace synth {

class FilterStage {
 public:
  /// `gate` seconds is the default sweep time. No reference to `filter` is kept.
  FilterStage(const Filter& filter, double gate);

  /// Filters one sample taken `t` seconds after the voice started.
  double Process(double x, double t);

 private:
  void SetCutoff(double hz);

  Filter _filter;
  double _sweepTime;
  double _cutoff = -1;                               // hertz the coefficients were computed for
  double _a = 0;                                     // one-pole coefficient
  double _g = 0, _k = 0, _a1 = 0, _a2 = 0, _a3 = 0;  // state-variable coefficients
  double _y = 0;                                     // one-pole state
  double _ic1 = 0, _ic2 = 0;                         // state-variable integrator states
};

}  // namespace synth
