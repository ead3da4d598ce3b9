#pragma once
// Random: a tiny deterministic noise source (xorshift32). Our own, so the sounds are bit-identical on
// every machine and standard library; std's distributions may differ from one library to the next.

#include <cstdint>

namespace synth {

class Random {
 public:
  /// Any seed works; zero (the one state xorshift cannot leave) is replaced by a fixed constant.
  explicit Random(std::uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}

  std::uint32_t NextBits() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return _state;
  }

  /// Uniform in [-1, 1).
  double NextSigned() { return static_cast<double>(NextBits()) / 2147483648.0 - 1.0; }

 private:
  std::uint32_t _state;
};

}  // namespace synth
