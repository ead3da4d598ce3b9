#pragma once
// Oscillator: the sound source of one voice: a wave (sine, square, triangle, saw, or noise), summed
// over the voice's additive partials, optionally phase-modulated (FM) by a sine.
//
// Square and saw are band-limited with PolyBLEP corrections so high notes do not alias into harsh
// buzz. Noise is white, or sample-and-hold at the voice's frequency when it has one (a pitched,
// gritty noise). The phase runs continuously, so pitch changes (sweeps, arpeggios) never click.

#include <vector>

#include "tools/synth/Random.h"
#include "tools/synth/Recipe.h"

namespace synth {

class Oscillator {
 public:
  /// No reference to `voice` is kept. `seed` drives the noise.
  Oscillator(const Voice& voice, std::uint32_t seed);

  /// The next sample (about -1..1 per partial gain) at `freq` hertz; `t` is seconds since the voice
  /// started (for the partials' and the FM index's own decays).
  double Next(double freq, double t);

 private:
  double Wave(double phase, double dt);

  synth::Wave _wave;
  double _duty;
  std::vector<Partial> _partials;  // never empty: the plain wave is one partial of ratio 1
  std::vector<double> _phases;     // cycles, 0..1, one per partial
  std::optional<FrequencyModulation> _fm;
  double _fmPhase = 0;
  bool _heldNoise;
  double _noiseValue = 0;
  Random _random;
};

}  // namespace synth
