#pragma once
// VoiceRenderer: plays one voice once into a sample buffer (mixing: the samples are added).
//
// Per sample: pitch = base x sweep x 2^((transpose + detune + arpeggio + vibrato) / 12); the oscillator's
// sample goes through the filters, the amplitude envelope and tremolo, then drive (tanh saturation) and
// bit-crush, then the voice's gain. Both drive and crush keep zero at zero, so the envelope's silent
// start and end survive them.

#include <cstdint>
#include <vector>

#include "tools/synth/Recipe.h"

namespace synth {

/// One voice to play: which, when, for how long, at what pitch and loudness.
struct VoicePlay {
  const Voice* voice = nullptr;  ///< not owned; must outlive Render
  long long startSample = 0;     ///< where the voice begins in the buffer
  double gate = 0.1;             ///< seconds the note is held before its release
  double freq = 0;               ///< base hertz (0 for white noise)
  double gain = 1;               ///< extra linear gain (velocity x track gain)
  std::uint32_t seed = 1;        ///< noise seed
};

class VoiceRenderer {
 public:
  /// Seconds from the voice's start to its silence.
  static double Duration(const VoicePlay& play);

  /// Adds the voice to `buffer`. With `wrap`, samples past the end continue at the buffer's start
  /// (a seamless loop); without it they are dropped.
  static void Render(const VoicePlay& play, std::vector<double>& buffer, bool wrap);
};

}  // namespace synth
