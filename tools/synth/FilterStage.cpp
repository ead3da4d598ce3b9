/*
 * Runs a voice's samples one by one through the chosen filter, working out new coefficients only
 * when the cutoff moves; the filter state carries over between calls, so samples must arrive in
 * time order.
 */
#include "tools/synth/FilterStage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

FilterStage::FilterStage(const Filter& filter, double gate) : _filter(filter), _sweepTime(filter.time.value_or(gate)) {
  SetCutoff(filter.cutoff);
}

void FilterStage::SetCutoff(double hz) {
  // The ceiling, 19845 Hz here, stays below half the sample rate, where the tan below blows up.
  hz = std::clamp(hz, 10.0, 0.45 * kSampleRate);
  if (hz == _cutoff) return;
  _cutoff = hz;
  _a = 1 - std::exp(-2 * std::numbers::pi * hz / kSampleRate);
  _g = std::tan(std::numbers::pi * hz / kSampleRate);
  _k = 1 / _filter.q;
  _a1 = 1 / (1 + _g * (_g + _k));
  _a2 = _g * _a1;
  _a3 = _g * _a2;
}

double FilterStage::Process(double x, double t) {
  if (_filter.to) {
    double u = std::min(t / _sweepTime, 1.0);
    // Equal times multiply the cutoff equally: 100 to 1600 Hz passes 400 halfway.
    SetCutoff(_filter.cutoff * std::pow(*_filter.to / _filter.cutoff, u));
  }
  switch (_filter.type) {
    case FilterType::LowPass:
      _y += _a * (x - _y);
      return _y;
    case FilterType::HighPass:
      _y += _a * (x - _y);
      return x - _y;
    case FilterType::BandPass: {
      double v3 = x - _ic2;
      double v1 = _a1 * _ic1 + _a2 * v3;
      double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
      _ic1 = 2 * v1 - _ic1;
      _ic2 = 2 * v2 - _ic2;
      return _k * v1;
    }
  }
  return x;
}

}  // namespace synth
