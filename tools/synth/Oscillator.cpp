#include "tools/synth/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kLn1000 = 6.907755278982137;  // a -60 dB fall

/// PolyBLEP residual for a unit step at phase 0 of a wave whose phase advances `dt` per sample.
double PolyBlep(double phase, double dt) {
  if (phase < dt) {
    double x = phase / dt;
    return x + x - x * x - 1;
  }
  if (phase > 1 - dt) {
    double x = (phase - 1) / dt;
    return x * x + x + x + 1;
  }
  return 0;
}

double Wrap(double phase) { return phase - std::floor(phase); }

}  // namespace

Oscillator::Oscillator(const Voice& voice, std::uint32_t seed)
    : _wave(voice.wave),
      _duty(voice.duty),
      _partials(voice.partials),
      _fm(voice.fm),
      _heldNoise(voice.wave == Wave::Noise && voice.freq.has_value()),
      _random(seed) {
  if (_partials.empty()) _partials.push_back({});
  _phases.assign(_partials.size(), 0.0);
}

double Oscillator::Wave(double phase, double dt) {
  switch (_wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Triangle:
      return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::Saw:
      return 2 * phase - 1 - PolyBlep(phase, dt);
    case Wave::Square: {
      double v = phase < _duty ? 1.0 : -1.0;
      v += PolyBlep(phase, dt);
      v -= PolyBlep(Wrap(phase - _duty), dt);
      // Remove the DC of an uneven duty so a narrow pulse does not push the mix off centre.
      return v - (2 * _duty - 1);
    }
    case Wave::Noise:
      break;
  }
  return 0;
}

double Oscillator::Next(double freq, double t) {
  if (_wave == Wave::Noise) {
    if (!_heldNoise) return _random.NextSigned();
    _phases[0] += freq / kSampleRate;
    if (_phases[0] >= 1 || t == 0) {
      _phases[0] = Wrap(_phases[0]);
      _noiseValue = _random.NextSigned();
    }
    return _noiseValue;
  }

  double modulation = 0;
  if (_fm) {
    double index = _fm->index;
    if (_fm->decay) index *= std::exp(-kLn1000 * t / *_fm->decay);
    modulation = index * std::sin(kTwoPi * _fmPhase) / kTwoPi;  // in cycles
    _fmPhase = Wrap(_fmPhase + freq * _fm->ratio / kSampleRate);
  }

  double sum = 0;
  for (std::size_t i = 0; i < _partials.size(); ++i) {
    const Partial& p = _partials[i];
    double dt = std::min(freq * p.ratio / kSampleRate, 0.5);
    double level = p.gain;
    if (p.decay) level *= std::exp(-kLn1000 * t / *p.decay);
    // Partials above the Nyquist frequency would fold back as noise: leave them out.
    if (dt < 0.5) sum += level * Wave(Wrap(_phases[i] + modulation), dt);
    _phases[i] = Wrap(_phases[i] + dt);
  }
  return sum;
}

}  // namespace synth
