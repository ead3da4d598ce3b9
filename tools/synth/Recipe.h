#pragma once
// Recipe: the parsed form of one sound recipe (content/Sounds/recipes/<Folder>/<Name>.json).
//
// A recipe is a list of layered one-shot voices, a small sequencer (instruments played by tracks of
// note patterns), or both. RecipeParser fills these structures and checks every value's range, so the
// renderer can trust them. The JSON format is documented in tools/synth/README.md; field names here
// follow the JSON keys. Times are seconds, frequencies hertz, pitch offsets semitones, gains linear.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace synth {

/// Samples per second of every clip we write.
inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class Curve { Exponential, Linear };
enum class FilterType { LowPass, HighPass, BandPass };
/// The file a clip ships as: 16-bit PCM WAV, or Ogg Vorbis for the music and the long jingles, where
/// it saves seven eighths of the bytes. Short effects and those that open on a hit stay WAV: they
/// are small anyway, and a sharp attack is what a lossy codec smears first (a hit at the very start
/// decodes with a click).
enum class ClipFormat { Wav, Ogg };

/// Pitch glide over the start of a voice. The end pitch is kept as a ratio of the start pitch, so an
/// instrument played at another note glides by the same interval.
struct Sweep {
  double ratio = 1;                  ///< end frequency / start frequency [Limit: > 0]
  std::optional<double> time;        ///< seconds to reach the end pitch; default: the voice's gate
  Curve curve = Curve::Exponential;  ///< exponential = even in semitones
};

/// Pitch steps (arpeggio): offset semitones[i] applies from i * step seconds on; the last one holds.
struct Arpeggio {
  double step = 0.05;             ///< seconds per step [Limit: > 0]
  std::vector<double> semitones;  ///< offsets from the voice's pitch, at least one
};

/// Periodic modulation: vibrato (depth in semitones) or tremolo (depth as a gain fraction 0..1).
struct Modulation {
  double rate = 5;   ///< hertz [Limit: > 0]
  double depth = 0;  ///< semitones for vibrato; 0..1 for tremolo
};

/// One additive partial: the voice's wave at ratio x its pitch, with its own gain and optional decay.
struct Partial {
  double ratio = 1;             ///< frequency multiple of the voice's pitch [Limit: > 0]
  double gain = 1;              ///< linear
  std::optional<double> decay;  ///< seconds to fall 60 dB, on top of the envelope
};

/// Frequency modulation by a sine at ratio x the carrier's pitch.
struct FrequencyModulation {
  double ratio = 1;             ///< modulator frequency / carrier frequency [Limit: > 0]
  double index = 1;             ///< peak phase deviation in radians [Limit: >= 0]
  std::optional<double> decay;  ///< seconds for the index to fall 60 dB; default: constant
};

/// Amplitude envelope: linear attack, hold, decay towards the sustain level while the gate is open,
/// then release to silence. The voice always starts and ends at exactly zero. With sustain 0 the voice
/// is percussive: it rings through attack + hold + decay even when its gate is shorter.
struct Envelope {
  double attack = 0.005;             ///< seconds [Limit: >= 0; at least 1 ms is always applied]
  double hold = 0;                   ///< seconds at full level after the attack
  double decay = 0.1;                ///< seconds from full level to within 60 dB of sustain
  double sustain = 1;                ///< level 0..1 held until the gate closes
  double release = 0.05;             ///< seconds from gate close to silence [Limit: >= 0.001 applied]
  Curve curve = Curve::Exponential;  ///< shape of decay and release
};

struct Filter {
  FilterType type = FilterType::LowPass;
  double cutoff = 1000;        ///< hertz at the voice's start [Limit: 10 .. 20000]
  std::optional<double> to;    ///< hertz at the end of the sweep, exponential glide
  std::optional<double> time;  ///< seconds of the cutoff sweep; default: the voice's gate
  double q = 0.707;            ///< resonance of the band-pass [Limit: 0.3 .. 30]
};

struct BitCrush {
  int bits = 16;               ///< quantisation bits [Limit: 2 .. 16]
  std::optional<double> rate;  ///< sample-and-hold rate in hertz; default: no hold
};

/// One layer of sound. Signal path: oscillator -> filters -> envelope -> drive -> crush -> gain.
struct Voice {
  Wave wave = Wave::Sine;
  double start = 0;              ///< seconds from the clip's start (one-shot voices only)
  std::optional<double> length;  ///< gate seconds; instruments take it from the pattern if absent
  std::optional<double> freq;    ///< hertz; noise with a freq is sample-and-hold noise at that rate
  double transpose = 0;          ///< semitones added to the played pitch
  double detune = 0;             ///< cents added to the played pitch
  std::optional<Sweep> sweep;
  std::optional<Arpeggio> arp;
  std::optional<Modulation> vibrato;
  std::optional<Modulation> tremolo;
  double duty = 0.5;              ///< square wave high fraction [Limit: 0.05 .. 0.95]
  std::vector<Partial> partials;  ///< empty: the plain wave
  std::optional<FrequencyModulation> fm;
  Envelope envelope;
  std::vector<Filter> filters;  ///< applied in order
  double drive = 0;             ///< soft saturation amount, 0 = clean [Limit: 0 .. 50]
  std::optional<BitCrush> crush;
  double gain = 1;  ///< linear [Limit: >= 0]
};

/// One note of a track: when, how long, which pitches (several for a chord) and how loud.
struct NoteEvent {
  double beat = 0;            ///< beats from the song's start
  double beats = 0;           ///< gate length in beats
  std::vector<double> freqs;  ///< hertz; empty means the instrument's own pitch ("x")
  double velocity = 1;        ///< gain multiplier
};

struct Track {
  std::string instrument;        ///< key into Recipe::instruments
  double gain = 1;               ///< linear
  std::vector<NoteEvent> notes;  ///< already repeated over the track's bars
};

struct Echo {
  double delay = 0.1;     ///< seconds [Limit: 0.005 .. 2]
  double feedback = 0.3;  ///< 0 .. 0.95
  double mix = 0.3;       ///< wet gain 0 .. 1
};

struct Recipe {
  std::string name;              ///< clip name: the recipe's file name without ".json"
  std::string folder;            ///< output folder under Sounds/, the recipe's parent folder name
  double peakDb = -1;            ///< the clip is normalised so its peak sits here (dBFS) [Limit: -40 .. -0.1]
  std::optional<double> length;  ///< seconds; default: until the last sound (and echo) dies
  double fadeOut = 0.01;         ///< seconds faded out at the end of a one-shot clip [Limit: 0.001 .. 10]
  std::uint32_t seed = 1;        ///< noise seed; default: derived from the name
  ClipFormat format = ClipFormat::Wav;
  std::optional<Echo> echo;
  double drive = 0;           ///< soft saturation of the whole mix, 0 = clean: tames peaks, adds loudness
  std::vector<Voice> voices;  ///< one-shot layers
  double tempo = 120;         ///< beats per minute
  int beatsPerBar = 4;
  std::optional<int> bars;  ///< song length in bars; required for loops
  bool loop = false;        ///< seamless loop: length is exactly `bars`, tails wrap to the start
  std::map<std::string, std::vector<Voice>> instruments;  ///< name -> layers
  std::vector<Track> tracks;

  double SecondsPerBeat() const { return 60.0 / tempo; }
  /// The clip's file name: the recipe's name with ".wav" or ".ogg".
  std::string FileName() const { return name + (format == ClipFormat::Ogg ? ".ogg" : ".wav"); }
};

}  // namespace synth
