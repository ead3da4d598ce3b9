/*
 * Computes a voice one sample at a time on its own clock t, which starts at 0 wherever the voice
 * sits in the buffer. Values fixed for the whole note are worked out before the loop; the
 * oscillator, filters and crush hold are set up once and then stepped in time order.
 */
#include "tools/synth/VoiceRenderer.h"

#include <cmath>
#include <numbers>

#include "tools/synth/AmpEnvelope.h"
#include "tools/synth/FilterStage.h"
#include "tools/synth/Oscillator.h"

namespace synth {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
}

double VoiceRenderer::Duration(const VoicePlay& play) { return AmpEnvelope(play.voice->envelope, play.gate).EndTime(); }

void VoiceRenderer::Render(const VoicePlay& play, std::vector<double>& buffer, bool wrap) {
  const Voice& v = *play.voice;
  const long long size = static_cast<long long>(buffer.size());
  if (size == 0) return;
  AmpEnvelope envelope(v.envelope, play.gate);
  Oscillator oscillator(v, play.seed);
  std::vector<FilterStage> filters;
  for (const Filter& f : v.filters) filters.emplace_back(f, play.gate);

  const double sweepTime = v.sweep && v.sweep->time ? *v.sweep->time : play.gate;
  const double fixedOffset = v.transpose + v.detune / 100;
  // The extra sample puts the last t at or past the envelope's end.
  const long long count = static_cast<long long>(std::ceil(envelope.EndTime() * kSampleRate)) + 1;
  const double crushLevels = v.crush ? std::pow(2.0, v.crush->bits - 1) : 0;
  // Starting holdPhase at 1 makes the first sample get captured, not the initial 0.
  double held = 0, holdPhase = 1;

  for (long long n = 0; n < count; ++n) {
    long long index = play.startSample + n;
    if (index >= size) {
      if (!wrap) break;
      index %= size;
    }
    const double t = static_cast<double>(n) / kSampleRate;

    double freq = play.freq;
    if (v.sweep) {
      // Halfway, a ratio of 4 gives 4^0.5 = 2 on the exponential curve and 1 + 3 x 0.5 = 2.5
      // otherwise; after sweepTime the full ratio stays.
      double u = std::min(t / sweepTime, 1.0);
      freq *= v.sweep->curve == Curve::Exponential ? std::pow(v.sweep->ratio, u) : 1 + (v.sweep->ratio - 1) * u;
    }
    double offset = fixedOffset;
    if (v.arp) {
      auto step = static_cast<std::size_t>(t / v.arp->step);
      offset += v.arp->semitones[std::min(step, v.arp->semitones.size() - 1)];
    }
    if (v.vibrato) offset += v.vibrato->depth * std::sin(kTwoPi * v.vibrato->rate * t);
    if (offset != 0) freq *= std::pow(2.0, offset / 12);

    double s = oscillator.Next(freq, t);
    for (FilterStage& f : filters) s = f.Process(s, t);
    const double level = envelope.Level(t);
    s *= level;
    if (v.tremolo) s *= 1 - v.tremolo->depth * (0.5 - 0.5 * std::cos(kTwoPi * v.tremolo->rate * t));
    // Dividing by tanh(drive) keeps full scale at 1: with drive 2, 0.5 becomes 0.76 / 0.96 = 0.79.
    if (v.drive > 0) s = std::tanh(v.drive * s) / std::tanh(v.drive);
    if (v.crush) {
      if (v.crush->rate) {
        holdPhase += *v.crush->rate / kSampleRate;
        if (holdPhase >= 1) {
          holdPhase -= std::floor(holdPhase);
          held = s;
        }
        s = held;
      }
      // With 4 bits crushLevels is 8, so 0.3 becomes round(2.4) / 8 = 0.25.
      s = std::round(s * crushLevels) / crushLevels;
      if (level == 0) s = 0;  // a held sample must not outlive the envelope
    }
    buffer[static_cast<std::size_t>(index)] += s * v.gain * play.gain;
  }
}

}  // namespace synth
