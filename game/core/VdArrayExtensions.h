#pragma once
// Array helpers.

#include <utility>
#include <vector>

#include "engine/core/Random.h"

struct VdArrayExtensions {
  /// A shuffled copy of `that` (which is left untouched): for n from the length down to 2, element
  /// n-1 is swapped with an element at a uniformly random index in 0..n-1. The draws come from the
  /// game's random service, so a game started with --seed replays exactly.
  template <class T>
  static std::vector<T> Random(const std::vector<T>& that) {
    std::vector<T> copy = that;
    for (int n = static_cast<int>(copy.size()); n >= 2; --n) {
      int k = engine::Random::Range(0, n);
      std::swap(copy[n - 1], copy[k]);
    }
    return copy;
  }
};
