#include "tools/synth/ClipRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/synth/VoiceRenderer.h"

namespace synth {

namespace {

constexpr double kMaxTail = 4.0;    // seconds of echo tail at most
constexpr int kLoopEchoPasses = 4;  // passes over a loop so its echo reaches its steady state

std::uint32_t MixSeed(std::uint32_t seed, std::uint32_t index) {
  std::uint32_t h = seed ^ (index * 0x9E3779B9u);
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  return h ? h : 1;
}

/// Every voice the recipe plays, in a fixed order (so noise seeds never shift between builds).
std::vector<VoicePlay> Plays(const Recipe& recipe) {
  std::vector<VoicePlay> plays;
  std::uint32_t index = 0;
  for (const Voice& v : recipe.voices) {
    VoicePlay p;
    p.voice = &v;
    p.startSample = std::llround(v.start * kSampleRate);
    p.gate = v.length.value_or(0.1);
    p.freq = v.freq.value_or(0);
    p.seed = MixSeed(recipe.seed, index++);
    plays.push_back(p);
  }
  const double spb = recipe.SecondsPerBeat();
  for (const Track& track : recipe.tracks) {
    const std::vector<Voice>& layers = recipe.instruments.at(track.instrument);
    for (const NoteEvent& note : track.notes) {
      for (const Voice& layer : layers) {
        std::vector<double> freqs = note.freqs;
        if (freqs.empty()) freqs.push_back(layer.freq.value_or(0));
        for (double f : freqs) {
          VoicePlay p;
          p.voice = &layer;
          p.startSample = std::llround(note.beat * spb * kSampleRate);
          p.gate = layer.length.value_or(note.beats * spb);
          p.freq = f;
          p.gain = note.velocity * track.gain;
          p.seed = MixSeed(recipe.seed, index++);
          plays.push_back(p);
        }
      }
    }
  }
  return plays;
}

/// Feedback echo: out = dry + mix x (dry delayed, fed back). For a loop the delay line reads across
/// the seam, and a few passes let the echoes that wrap around settle.
void ApplyEcho(const Echo& echo, std::vector<double>& buffer, bool loop) {
  const auto size = static_cast<long long>(buffer.size());
  const long long delay = std::max<long long>(1, std::llround(echo.delay * kSampleRate));
  std::vector<double> wet(buffer.size(), 0.0);
  const int passes = loop ? kLoopEchoPasses : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (long long n = 0; n < size; ++n) {
      long long from = n - delay;
      if (from < 0) {
        if (!loop) continue;
        from = ((from % size) + size) % size;
      }
      wet[n] = buffer[from] + echo.feedback * wet[from];
    }
  }
  for (long long n = 0; n < size; ++n) buffer[n] += echo.mix * wet[n];
}

double EchoTail(const Echo& echo) {
  if (echo.feedback <= 0) return echo.delay;
  double repeats = std::ceil(std::log(0.001) / std::log(echo.feedback));  // until -60 dB
  return std::min(kMaxTail, echo.delay * (repeats + 1));
}

}  // namespace

long long ClipRenderer::LoopSamples(const Recipe& recipe) {
  return std::llround(recipe.bars.value_or(0) * recipe.beatsPerBar * recipe.SecondsPerBeat() * kSampleRate);
}

std::vector<float> ClipRenderer::Render(const Recipe& recipe, std::string& error) {
  const std::vector<VoicePlay> plays = Plays(recipe);

  long long samples = 0;
  if (recipe.loop) {
    samples = LoopSamples(recipe);
  } else if (recipe.length) {
    samples = std::llround(*recipe.length * kSampleRate);
  } else {
    double end = 0;
    for (const VoicePlay& p : plays) {
      end = std::max(end, static_cast<double>(p.startSample) / kSampleRate + VoiceRenderer::Duration(p));
    }
    if (recipe.echo) end += EchoTail(*recipe.echo);
    samples = std::llround(end * kSampleRate) + 1;
  }

  std::vector<double> mix(static_cast<std::size_t>(std::max<long long>(samples, 1)), 0.0);
  for (const VoicePlay& p : plays) VoiceRenderer::Render(p, mix, recipe.loop);
  if (recipe.echo) ApplyEcho(*recipe.echo, mix, recipe.loop);
  if (recipe.drive > 0) {
    // Saturate relative to the mix's own peak, so the amount means the same at any level.
    double peak = 0;
    for (double s : mix) peak = std::max(peak, std::abs(s));
    if (peak > 0) {
      for (double& s : mix) s = std::tanh(recipe.drive * s / peak);
    }
  }

  if (!recipe.loop) {
    const auto fade = std::min<std::size_t>(mix.size(), static_cast<std::size_t>(recipe.fadeOut * kSampleRate) + 1);
    for (std::size_t i = 0; i < fade; ++i) {
      double x = static_cast<double>(i + 1) / static_cast<double>(fade);  // 1/fade .. 1 towards the end
      mix[mix.size() - fade + i] *= 0.5 + 0.5 * std::cos(std::numbers::pi * x);
    }
  }

  double peak = 0;
  for (double s : mix) peak = std::max(peak, std::abs(s));
  if (peak < 1e-9) {
    error = "renders to silence";
    return {};
  }
  const double scale = std::pow(10.0, recipe.peakDb / 20) / peak;
  std::vector<float> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<float>(mix[i] * scale);
  return out;
}

}  // namespace synth
