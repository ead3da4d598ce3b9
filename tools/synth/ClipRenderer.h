#pragma once
// ClipRenderer: turns a parsed Recipe into the samples of its clip.
//
// The one-shot voices and every note of every track are rendered and mixed, the echo and the mix's
// drive (soft saturation) are applied, and the result is normalised so its peak sits at the recipe's
// peak_db (-1 dBFS by default).
// - A one-shot clip lasts until its last sound (and echo) has died, or its explicit "length"; its last
//   fade_out seconds (10 ms by default) fade out so a cut tail never clicks.
// - A loop lasts exactly its bars; anything that rings past the end (note tails, echo) is wrapped onto
//   its start, so the last sample leads into the first as smoothly as any two neighbours.
// Rendering is deterministic: the same recipe gives the same samples.

#include <string>
#include <vector>

#include "tools/synth/Recipe.h"

namespace synth {

class ClipRenderer {
 public:
  /// Samples in [-1, 1] at kSampleRate. Empty with `error` set if the recipe renders to silence.
  static std::vector<float> Render(const Recipe& recipe, std::string& error);

  /// Exact loop length in samples: bars x beats per bar x seconds per beat, rounded.
  static long long LoopSamples(const Recipe& recipe);
};

}  // namespace synth
