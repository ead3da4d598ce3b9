/*
 * Turns recipe JSON into a Recipe, checking types and ranges on the way. The text is decoded
 * first, then the tree is walked from the root, with voices and note patterns handed to their own
 * functions. These share one Reader, which adds problems to the caller's list and counts them.
 * After a problem, parsing goes on with a fallback value, so one run can report several. A recipe
 * is returned only if the count is still zero, so those fallbacks never reach the caller.
 * Instruments must be read before tracks, which look them up by name.
 */
#include "tools/synth/RecipeParser.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

namespace synth {

using nlohmann::json;

std::string RecipeError::ToString() const {
  // An empty pointer stands for the document as a whole, so the message then has no middle part.
  if (pointer.empty()) return file + ": " + problem;
  return file + ": " + pointer + ": " + problem;
}

namespace {

// [SECTION] Reading helpers: each takes the value and its JSON pointer, reports problems, and returns a
// usable value (the default) so parsing can go on.

std::string Escape(const std::string& key) {
  // JSON Pointer uses "/" as separator and "~" as escape sign, so keys holding them are rewritten:
  // "a/b~c" becomes "a~1b~0c".
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string Child(const std::string& pointer, const std::string& key) { return pointer + "/" + Escape(key); }
std::string Child(const std::string& pointer, std::size_t index) { return pointer + "/" + std::to_string(index); }

std::string Format(double v) {
  std::ostringstream s;
  // Default stream formatting keeps six significant digits: 0.25 stays 0.25, but 1234567 prints as
  // 1.23457e+06. The result is used in messages only.
  s << v;
  return s.str();
}

// Reads and checks values for one parse. An absent key is not an error to the keyed methods;
// callers that require a key test for it themselves. The error list is held by reference and must
// outlive the Reader.
class Reader {
 public:
  Reader(std::string file, std::vector<RecipeError>& errors) : _file(std::move(file)), _errors(errors) {}

  void Error(const std::string& pointer, const std::string& problem) {
    _errors.push_back({_file, pointer, problem});
    ++_count;
  }
  int Count() const { return _count; }

  bool IsObject(const json& j, const std::string& pointer) {
    if (j.is_object()) return true;
    Error(pointer, "must be an object");
    return false;
  }

  /// Reports every key of `j` not in `allowed`.
  void Keys(const json& j, const std::string& pointer, std::initializer_list<const char*> allowed) {
    // Without this check a misspelt key would go unnoticed and its default would be used in
    // silence.
    for (const auto& [key, value] : j.items()) {
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) Error(Child(pointer, key), "unknown key \"" + key + "\"");
    }
  }

  /// A number in [min, max] at j[key]; `fallback` when the key is absent or the value is wrong.
  double Number(const json& j, const std::string& pointer, const char* key, double fallback, double min, double max) {
    // Absent and wrong values both give the fallback, but only a wrong one leaves an error. The
    // fallback itself is not checked against the range.
    return OptNumber(j, pointer, key, min, max).value_or(fallback);
  }

  std::optional<double> OptNumber(const json& j, const std::string& pointer, const char* key, double min, double max) {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    return NumberValue(*it, Child(pointer, key), min, max);
  }

  std::optional<double> NumberValue(const json& v, const std::string& pointer, double min, double max) {
    if (!v.is_number()) {
      Error(pointer, "must be a number");
      return std::nullopt;
    }
    double d = v.get<double>();
    // Both limits are themselves allowed. NaN compares false with either of them, so only the
    // isfinite test can stop it.
    if (!std::isfinite(d) || d < min || d > max) {
      Error(pointer, "must be between " + Format(min) + " and " + Format(max) + " (got " + Format(d) + ")");
      return std::nullopt;
    }
    return d;
  }

  std::optional<int> OptInteger(const json& j, const std::string& pointer, const char* key, int min, int max) {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    std::string p = Child(pointer, key);
    // The test goes by how the number is written: 4 passes, 4.0 does not.
    if (!it->is_number_integer()) {
      Error(p, "must be a whole number");
      return std::nullopt;
    }
    // Checked in the wider type before narrowing, so 3000000000 is reported instead of wrapping to
    // a negative int.
    auto v = it->get<long long>();
    if (v < min || v > max) {
      Error(p, "must be between " + std::to_string(min) + " and " + std::to_string(max) + " (got " + std::to_string(v) +
                   ")");
      return std::nullopt;
    }
    return static_cast<int>(v);
  }

  bool Bool(const json& j, const std::string& pointer, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) {
      Error(Child(pointer, key), "must be true or false");
      return fallback;
    }
    return it->get<bool>();
  }

  /// A frequency: hertz as a number, or a note name such as "A4" or "F#3".
  std::optional<double> Frequency(const json& v, const std::string& pointer) {
    if (v.is_string()) {
      // Names need no range check: the lowest one accepted, "Cb-1", is about 7.7 Hz and the
      // highest, "B#9", about 16744 Hz, both inside the limits for plain numbers.
      auto f = RecipeParser::NoteFrequency(v.get<std::string>());
      if (!f) Error(pointer, "\"" + v.get<std::string>() + "\" is not a note name (e.g. \"A4\", \"F#3\", \"Bb2\")");
      return f;
    }
    if (v.is_number()) return NumberValue(v, pointer, 1, 20000);
    Error(pointer, "must be a frequency in hertz or a note name");
    return std::nullopt;
  }

  /// One of `names` at j[key], as its index; `fallback` when absent or wrong.
  int Choice(const json& j, const std::string& pointer, const char* key, std::initializer_list<const char*> names,
             int fallback) {
    // Callers cast the returned index to an enum, so their name lists must keep the enumerators'
    // order: "saw" gives 3, which is Wave::Saw.
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    std::string list;
    int index = 0;
    for (const char* n : names) {
      if (it->is_string() && it->get<std::string>() == n) return index;
      list += (index ? ", " : "") + std::string("\"") + n + "\"";
      ++index;
    }
    Error(Child(pointer, key), "must be one of " + list);
    return fallback;
  }

 private:
  std::string _file;
  std::vector<RecipeError>& _errors;
  int _count = 0;
};

constexpr double kBig = 1e9;

// [SECTION] Voices

/// Parses one voice. `oneShot` voices need a start-able gate and a pitch of their own; instrument
/// layers take both from the notes that play them.
Voice ParseVoice(Reader& r, const json& j, const std::string& p, bool oneShot) {
  Voice v;
  // The default voice returned here is only a placeholder, as the reported error already makes
  // Parse fail.
  if (!r.IsObject(j, p)) return v;
  if (oneShot) {
    r.Keys(j, p,
           {"wave", "start", "length", "freq", "transpose", "detune", "sweep", "arp", "vibrato", "tremolo", "duty",
            "partials", "fm", "envelope", "filters", "drive", "crush", "gain"});
  } else {
    // "start" is missing from this list on purpose of the data model: a layer begins when its note
    // does.
    r.Keys(j, p,
           {"wave", "length", "freq", "transpose", "detune", "sweep", "arp", "vibrato", "tremolo", "duty", "partials",
            "fm", "envelope", "filters", "drive", "crush", "gain"});
  }

  v.wave = static_cast<Wave>(r.Choice(j, p, "wave", {"sine", "square", "triangle", "saw", "noise"}, 0));
  // Choice says nothing about an absent key, so a required one needs its own test, as do "length",
  // "freq" and a filter's "type" and "cutoff" below. Testing for the key, not the parsed value,
  // avoids a second error when the value is present but wrong.
  if (!j.contains("wave")) r.Error(p, "missing \"wave\" (sine, square, triangle, saw or noise)");
  v.start = r.Number(j, p, "start", 0, 0, 60);
  v.length = r.OptNumber(j, p, "length", 0.001, 60);
  if (oneShot && !j.contains("length")) r.Error(p, "missing \"length\" (gate time in seconds)");
  if (auto it = j.find("freq"); it != j.end()) v.freq = r.Frequency(*it, Child(p, "freq"));
  // Noise can do without a frequency: it is then white instead of sample-and-hold.
  if (oneShot && v.wave != Wave::Noise && !j.contains("freq")) r.Error(p, "missing \"freq\" (hertz or note name)");
  v.transpose = r.Number(j, p, "transpose", 0, -48, 48);
  v.detune = r.Number(j, p, "detune", 0, -1200, 1200);
  v.duty = r.Number(j, p, "duty", 0.5, 0.05, 0.95);
  v.drive = r.Number(j, p, "drive", 0, 0, 50);
  v.gain = r.Number(j, p, "gain", 1, 0, 100);

  if (auto it = j.find("sweep"); it != j.end()) {
    std::string sp = Child(p, "sweep");
    if (r.IsObject(*it, sp)) {
      r.Keys(*it, sp, {"to", "semitones", "time", "curve"});
      Sweep s;
      bool hasTo = it->contains("to"), hasSemitones = it->contains("semitones");
      // Equal flags mean that both keys are there or neither is.
      if (hasTo == hasSemitones) r.Error(sp, "needs exactly one of \"to\" (frequency) or \"semitones\"");
      if (hasSemitones) {
        // 12 semitones give a ratio of 2, and -12 give 0.5.
        if (auto st = r.OptNumber(*it, sp, "semitones", -96, 96)) s.ratio = std::pow(2.0, *st / 12.0);
      } else if (hasTo) {
        auto to = r.Frequency((*it)["to"], Child(sp, "to"));
        if (!j.contains("freq")) {
          r.Error(Child(sp, "to"), "a sweep \"to\" a frequency needs the voice's own \"freq\"; use \"semitones\"");
        } else if (to && v.freq) {
          // Only the ratio is kept: 440 to 880 Hz gives 2, so a note played at 220 Hz glides to
          // 440. The test of v.freq above matters because the key can be present with a bad value,
          // which leaves it empty.
          s.ratio = *to / *v.freq;
        }
      }
      s.time = r.OptNumber(*it, sp, "time", 0.001, 60);
      s.curve = static_cast<Curve>(r.Choice(*it, sp, "curve", {"exp", "linear"}, 0));
      v.sweep = s;
    }
  }

  if (auto it = j.find("arp"); it != j.end()) {
    std::string ap = Child(p, "arp");
    if (r.IsObject(*it, ap)) {
      r.Keys(*it, ap, {"step", "semitones"});
      Arpeggio a;
      a.step = r.Number(*it, ap, "step", 0.05, 0.001, 10);
      auto st = it->find("semitones");
      // The order counts: the iterator must be known to be valid before it is dereferenced.
      if (st == it->end() || !st->is_array() || st->empty()) {
        r.Error(Child(ap, "semitones"), "must be a non-empty array of semitone offsets");
      } else {
        for (std::size_t i = 0; i < st->size(); ++i) {
          a.semitones.push_back(r.NumberValue((*st)[i], Child(Child(ap, "semitones"), i), -96, 96).value_or(0));
        }
      }
      v.arp = a;
    }
  }

  // Shared by vibrato and tremolo, which differ in the depth they allow: up to 24 semitones for
  // the one, a gain fraction up to 1 for the other.
  auto modulation = [&](const char* key, double maxDepth) -> std::optional<Modulation> {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    std::string mp = Child(p, key);
    if (!r.IsObject(*it, mp)) return std::nullopt;
    r.Keys(*it, mp, {"rate", "depth"});
    Modulation m;
    m.rate = r.Number(*it, mp, "rate", 5, 0.01, 1000);
    m.depth = r.Number(*it, mp, "depth", 0, 0, maxDepth);
    return m;
  };
  v.vibrato = modulation("vibrato", 24);
  v.tremolo = modulation("tremolo", 1);

  if (auto it = j.find("partials"); it != j.end()) {
    std::string pp = Child(p, "partials");
    // An absent key leaves the list empty, which the oscillator plays as the plain wave; an array
    // written out must hold something.
    if (!it->is_array() || it->empty()) {
      r.Error(pp, "must be a non-empty array of [ratio, gain] or [ratio, gain, decay]");
    } else {
      for (std::size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        std::string ep = Child(pp, i);
        // The size is settled before any element is read, because indexing a const json array past
        // its end is undefined behaviour.
        if (!e.is_array() || e.size() < 2 || e.size() > 3) {
          r.Error(ep, "must be [ratio, gain] or [ratio, gain, decay seconds]");
          continue;
        }
        Partial part;
        part.ratio = r.NumberValue(e[0], Child(ep, 0), 0.01, 100).value_or(1);
        part.gain = r.NumberValue(e[1], Child(ep, 1), 0, 100).value_or(0);
        if (e.size() == 3) part.decay = r.NumberValue(e[2], Child(ep, 2), 0.001, 60);
        v.partials.push_back(part);
      }
    }
  }

  if (auto it = j.find("fm"); it != j.end()) {
    std::string fp = Child(p, "fm");
    if (r.IsObject(*it, fp)) {
      r.Keys(*it, fp, {"ratio", "index", "decay"});
      FrequencyModulation fm;
      fm.ratio = r.Number(*it, fp, "ratio", 1, 0.01, 100);
      fm.index = r.Number(*it, fp, "index", 1, 0, 100);
      fm.decay = r.OptNumber(*it, fp, "decay", 0.001, 60);
      v.fm = fm;
    }
  }

  if (auto it = j.find("envelope"); it != j.end()) {
    std::string ep = Child(p, "envelope");
    if (r.IsObject(*it, ep)) {
      r.Keys(*it, ep, {"attack", "hold", "decay", "sustain", "release", "curve"});
      // Filled in place, so each field's default from Recipe.h doubles as its fallback and the two
      // cannot drift apart.
      Envelope& e = v.envelope;
      e.attack = r.Number(*it, ep, "attack", e.attack, 0, 60);
      e.hold = r.Number(*it, ep, "hold", e.hold, 0, 60);
      e.decay = r.Number(*it, ep, "decay", e.decay, 0.001, 60);
      e.sustain = r.Number(*it, ep, "sustain", e.sustain, 0, 1);
      e.release = r.Number(*it, ep, "release", e.release, 0, 60);
      e.curve = static_cast<Curve>(r.Choice(*it, ep, "curve", {"exp", "linear"}, 0));
    }
  }

  if (auto it = j.find("filters"); it != j.end()) {
    std::string fp = Child(p, "filters");
    if (!it->is_array()) {
      r.Error(fp, "must be an array of filters");
    } else {
      for (std::size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        std::string ep = Child(fp, i);
        // A bad entry is skipped, but the index moves on, so pointers in later errors still match
        // the JSON.
        if (!r.IsObject(e, ep)) continue;
        r.Keys(e, ep, {"type", "cutoff", "to", "time", "q"});
        Filter f;
        if (!e.contains("type")) r.Error(ep, "missing \"type\" (lowpass, highpass or bandpass)");
        f.type = static_cast<FilterType>(r.Choice(e, ep, "type", {"lowpass", "highpass", "bandpass"}, 0));
        if (!e.contains("cutoff")) r.Error(ep, "missing \"cutoff\" (hertz)");
        // The lower limit keeps the cutoff above zero, which the glide needs: FilterStage divides
        // by it.
        f.cutoff = r.Number(e, ep, "cutoff", 1000, 10, 20000);
        f.to = r.OptNumber(e, ep, "to", 10, 20000);
        f.time = r.OptNumber(e, ep, "time", 0.001, 60);
        // The lower limit also keeps 1 / q finite in the band-pass.
        f.q = r.Number(e, ep, "q", 0.707, 0.3, 30);
        v.filters.push_back(f);
      }
    }
  }

  // Presence is what counts, so even a "duty" equal to the default is refused. "freq" stays
  // allowed, as it sets the rate of held noise.
  if (v.wave == Wave::Noise && (j.contains("partials") || j.contains("fm") || j.contains("duty"))) {
    r.Error(p, "noise takes no \"partials\", \"fm\" or \"duty\"");
  }

  if (auto it = j.find("crush"); it != j.end()) {
    std::string cp = Child(p, "crush");
    if (r.IsObject(*it, cp)) {
      r.Keys(*it, cp, {"bits", "rate"});
      BitCrush c;
      c.bits = r.OptInteger(*it, cp, "bits", 2, 16).value_or(16);
      c.rate = r.OptNumber(*it, cp, "rate", 100, kSampleRate);
      v.crush = c;
    }
  }
  return v;
}

// [SECTION] Tracks

/// Expands a track's pattern tokens into note events, repeated from `fromBeat` to `toBeat` (once when
/// `toBeat` is absent). Tokens: note names or "x", chords joined by '+', "@velocity" suffix, "." rest,
/// "-" holds the previous note one more step.
std::vector<NoteEvent> ParsePattern(Reader& r, const json& j, const std::string& p, double step, double fromBeat,
                                    std::optional<double> toBeat) {
  // Each token remembers the string it came from, so an error in a pattern split over several
  // strings points at the right one.
  struct Token {
    std::string text;
    std::string pointer;
  };
  std::vector<Token> tokens;
  auto split = [&](const std::string& s, const std::string& sp) {
    // Any run of whitespace separates tokens, so extra spaces and line breaks have no effect on
    // timing.
    std::istringstream in(s);
    std::string t;
    while (in >> t) tokens.push_back({t, sp});
  };
  if (j.is_string()) {
    split(j.get<std::string>(), p);
  } else if (j.is_array()) {
    // The strings are joined into one sequence: ["C4 .", "E4 -"] makes four steps with E4 on the
    // third. A "-" may therefore open a string and hold the last note of the one before.
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (j[i].is_string())
        split(j[i].get<std::string>(), Child(p, i));
      else
        r.Error(Child(p, i), "must be a string of pattern tokens");
    }
  } else {
    r.Error(p, "must be a string or an array of strings of pattern tokens");
    return {};
  }
  // Besides being useless, an empty pattern would last 0 beats, and the repeat count below divides
  // by that length.
  if (tokens.empty()) {
    r.Error(p, "has no tokens");
    return {};
  }

  std::vector<NoteEvent> once;
  // True while a "-" has a note to lengthen: a note sets it, a rest or an unreadable token clears
  // it. While it is true, once holds at least one event, which once.back() relies on.
  bool canHold = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& tok = tokens[i];
    // Each token takes one step, rests and holds included: with a step of 0.25 the sixth token
    // falls on beat 1.25.
    double beat = static_cast<double>(i) * step;
    auto bad = [&](const std::string& why) {
      // Tokens are numbered from 1 over the whole pattern, not within their own string.
      r.Error(tok.pointer, "token " + std::to_string(i + 1) + " \"" + tok.text + "\": " + why);
    };
    if (tok.text == ".") {
      canHold = false;
      continue;
    }
    if (tok.text == "-") {
      if (canHold)
        once.back().beats += step;
      else
        bad("\"-\" must follow a note or another \"-\"");
      continue;
    }
    NoteEvent e;
    e.beat = beat;
    e.beats = step;
    std::string body = tok.text;
    if (auto at = body.find('@'); at != std::string::npos) {
      std::string vel = body.substr(at + 1);
      body = body.substr(0, at);
      char* end = nullptr;
      double v = std::strtod(vel.c_str(), &end);
      // strtod stops at the first character it cannot use, so *end exposes trailing text as in
      // "0.5z". An empty suffix would pass that test and is caught separately. Writing the range
      // test as a negation makes it refuse NaN too.
      if (vel.empty() || *end != '\0' || !(v >= 0 && v <= 4))
        bad("velocity after '@' must be a number 0..4");
      else
        e.velocity = v;
    }
    bool ok = true;
    // A lone "x" leaves freqs empty, which means the instrument's own pitch. It cannot be part of
    // a chord: "x+C4" is an error.
    if (body != "x") {
      std::size_t from = 0;
      // The "<=" gives a trailing "+" one more round with an empty name, so "C4+" is reported
      // instead of passing as "C4".
      while (from <= body.size()) {
        std::size_t plus = body.find('+', from);
        std::string note = body.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        auto f = RecipeParser::NoteFrequency(note);
        if (!f) {
          bad("\"" + note + "\" is not a note name, \"x\", \".\" or \"-\"");
          ok = false;
          break;
        }
        e.freqs.push_back(*f);
        if (plus == std::string::npos) break;
        from = plus + 1;
      }
    }
    if (!ok) {
      // Otherwise a following "-" would lengthen an earlier note in place of the one that failed.
      canHold = false;
      continue;
    }
    once.push_back(e);
    canHold = true;
  }

  double patternBeats = static_cast<double>(tokens.size()) * step;
  int repeats = 1;
  if (toBeat) {
    double span = *toBeat - fromBeat;
    // Sixteen tokens of 0.25 last 4 beats and fit a 32-beat track 8 times. A 3-beat pattern would
    // fit 10.67 times and is refused. The tolerance below absorbs rounding from steps that have no
    // exact binary form.
    double count = span / patternBeats;
    if (span <= 0 || std::abs(count - std::round(count)) > 1e-6 || std::round(count) < 1) {
      r.Error(p, "the pattern lasts " + Format(patternBeats) + " beats, which does not divide the track's " +
                     Format(span) + " beats");
      return {};
    }
    repeats = static_cast<int>(std::round(count));
  }
  std::vector<NoteEvent> all;
  for (int k = 0; k < repeats; ++k) {
    for (NoteEvent e : once) {
      // The loop works on a copy, so the events in once stay relative to the pattern. A note on
      // beat 1 of a 4-beat pattern starting at beat 8 lands on 9, 13, 17 and so on. Multiplying by
      // k avoids the rounding that repeated adding would pile up.
      e.beat += fromBeat + k * patternBeats;
      all.push_back(e);
    }
  }
  return all;
}

// [SECTION] The recipe

void ParseRecipe(Reader& r, const json& j, Recipe& recipe) {
  const std::string p;
  if (!r.IsObject(j, p)) return;
  r.Keys(j, p,
         {"description", "format", "peak_db", "length", "fade_out", "seed", "echo", "drive", "voices", "tempo",
          "beats_per_bar", "bars", "loop", "instruments", "tracks"});
  if (auto it = j.find("description"); it != j.end() && !it->is_string()) r.Error("/description", "must be a string");
  recipe.format = static_cast<ClipFormat>(r.Choice(j, p, "format", {"wav", "ogg"}, 0));
  recipe.peakDb = r.Number(j, p, "peak_db", -1, -40, -0.1);
  recipe.length = r.OptNumber(j, p, "length", 0.01, 120);
  recipe.fadeOut = r.Number(j, p, "fade_out", 0.01, 0.001, 10);
  recipe.drive = r.Number(j, p, "drive", 0, 0, 50);
  // Assigned only when a valid seed is given; otherwise the hash that Parse stored beforehand
  // stays.
  if (auto seed = r.OptInteger(j, p, "seed", 0, 2147483647)) recipe.seed = static_cast<std::uint32_t>(*seed);
  recipe.tempo = r.Number(j, p, "tempo", 120, 20, 400);
  recipe.beatsPerBar = r.OptInteger(j, p, "beats_per_bar", 1, 16).value_or(4);
  recipe.bars = r.OptInteger(j, p, "bars", 1, 512);
  recipe.loop = r.Bool(j, p, "loop", false);

  if (auto it = j.find("echo"); it != j.end()) {
    if (r.IsObject(*it, "/echo")) {
      r.Keys(*it, "/echo", {"delay", "feedback", "mix"});
      Echo e;
      e.delay = r.Number(*it, "/echo", "delay", e.delay, 0.005, 2);
      e.feedback = r.Number(*it, "/echo", "feedback", e.feedback, 0, 0.95);
      e.mix = r.Number(*it, "/echo", "mix", e.mix, 0, 1);
      recipe.echo = e;
    }
  }

  if (auto it = j.find("voices"); it != j.end()) {
    if (!it->is_array()) {
      r.Error("/voices", "must be an array of voices");
    } else {
      for (std::size_t i = 0; i < it->size(); ++i) {
        recipe.voices.push_back(ParseVoice(r, (*it)[i], Child("/voices", i), true));
      }
    }
  }

  if (auto it = j.find("instruments"); it != j.end()) {
    if (r.IsObject(*it, "/instruments")) {
      for (const auto& [name, value] : it->items()) {
        std::string ip = Child("/instruments", name);
        std::vector<Voice> layers;
        // A bare object is accepted as an instrument with one layer; its error pointers then carry
        // no index.
        if (value.is_array()) {
          if (value.empty()) r.Error(ip, "must have at least one layer");
          for (std::size_t i = 0; i < value.size(); ++i) layers.push_back(ParseVoice(r, value[i], Child(ip, i), false));
        } else {
          layers.push_back(ParseVoice(r, value, ip, false));
        }
        // Stored even when a layer had errors, so tracks that name it do not also report a missing
        // instrument.
        recipe.instruments[name] = std::move(layers);
      }
    }
  }

  // Read below only when "bars" is set, so the 0 never acts as a song length.
  double songBeats = recipe.bars ? *recipe.bars * recipe.beatsPerBar : 0;
  if (auto it = j.find("tracks"); it != j.end()) {
    if (!it->is_array()) {
      r.Error("/tracks", "must be an array of tracks");
    } else {
      for (std::size_t i = 0; i < it->size(); ++i) {
        const json& t = (*it)[i];
        std::string tp = Child("/tracks", i);
        if (!r.IsObject(t, tp)) continue;
        r.Keys(t, tp, {"instrument", "step", "gain", "pattern", "from_bar", "to_bar"});
        Track track;
        auto inst = t.find("instrument");
        if (inst == t.end() || !inst->is_string()) {
          r.Error(Child(tp, "instrument"), "must name one of the recipe's \"instruments\"");
        } else {
          track.instrument = inst->get<std::string>();
          if (!recipe.instruments.contains(track.instrument)) {
            r.Error(Child(tp, "instrument"), "no instrument named \"" + track.instrument + "\"");
          }
        }
        double step = r.Number(t, tp, "step", 0.25, 1.0 / 64, 64);
        track.gain = r.Number(t, tp, "gain", 1, 0, 100);
        // Bars count from 0 and "to_bar" is exclusive: 4 to 8 with four beats per bar covers beats
        // 16 up to 32.
        int fromBar = r.OptInteger(t, tp, "from_bar", 0, 511).value_or(0);
        std::optional<double> toBeat;
        // An explicit "to_bar" wins, then the song's end. With neither, toBeat stays empty and the
        // pattern plays once.
        if (auto toBar = r.OptInteger(t, tp, "to_bar", 1, 512)) {
          if (!recipe.bars)
            r.Error(Child(tp, "to_bar"), "needs the recipe's \"bars\"");
          else if (*toBar > *recipe.bars)
            r.Error(Child(tp, "to_bar"), "is past the song's last bar");
          toBeat = *toBar * recipe.beatsPerBar;
        } else if (recipe.bars) {
          toBeat = songBeats;
        }
        if (recipe.bars && fromBar >= *recipe.bars) r.Error(Child(tp, "from_bar"), "is past the song's last bar");
        auto pat = t.find("pattern");
        if (pat == t.end()) {
          r.Error(tp, "missing \"pattern\"");
        } else {
          track.notes = ParsePattern(r, *pat, Child(tp, "pattern"), step, fromBar * recipe.beatsPerBar, toBeat);
        }
        // A note without a pitch plays the instrument's own: every pitched layer must then have one.
        if (auto found = recipe.instruments.find(track.instrument); found != recipe.instruments.end()) {
          bool ownPitchUsed = false;
          for (const NoteEvent& e : track.notes) ownPitchUsed = ownPitchUsed || e.freqs.empty();
          for (const Voice& layer : found->second) {
            if (ownPitchUsed && layer.wave != Wave::Noise && !layer.freq) {
              r.Error(Child(tp, "pattern"), "\"x\" plays instrument \"" + track.instrument +
                                                "\" at its own pitch, but a layer has no \"freq\"");
              // One report per track is enough, however many layers lack a pitch.
              break;
            }
          }
        }
        recipe.tracks.push_back(std::move(track));
      }
    }
  }

  if (recipe.voices.empty() && recipe.tracks.empty())
    r.Error(p, "has no \"voices\" and no \"tracks\": nothing to play");
  if (recipe.loop) {
    if (!recipe.bars) r.Error(p, "a \"loop\" needs \"bars\" (its exact length)");
    if (recipe.length) r.Error("/length", "a \"loop\" takes its length from \"bars\"; remove \"length\"");
    // fadeOut has a default and cannot show whether the key was given, so the JSON is asked;
    // length is optional and tells by itself.
    if (j.contains("fade_out")) r.Error("/fade_out", "a \"loop\" never fades out; remove \"fade_out\"");
  }
}

}  // namespace

// Accepts a capital letter, at most one "#" or "b", then an octave from -1 to 9 and nothing after
// it. Anything else gives nullopt, and the caller words the error.
std::optional<double> RecipeParser::NoteFrequency(std::string_view note) {
  // Two characters are the shortest name, and they make the read of note[1] below valid.
  if (note.size() < 2) return std::nullopt;
  static constexpr int kLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G -> semitones above C
  char letter = note[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kLetter[letter - 'A'];
  std::size_t i = 1;
  if (note[i] == '#') {
    ++semitone;
    ++i;
  } else if (note[i] == 'b') {
    // The result may leave 0..11 without harm, since it is simply added to the octave: "Cb4" gives
    // 60 - 1 = 59, the same as "B3".
    --semitone;
    ++i;
  }
  // For "C#" this is an empty view, which fails both octave tests and is refused.
  std::string_view octaveText = note.substr(i);
  int octave = 0;
  if (octaveText == "-1") {
    octave = -1;
  } else if (octaveText.size() == 1 && octaveText[0] >= '0' && octaveText[0] <= '9') {
    octave = octaveText[0] - '0';
  } else {
    return std::nullopt;
  }
  // MIDI numbering, with C4 at 60. "A4" gives 12 * 5 + 9 = 69, so the exponent below is 0 and the
  // result 440 Hz; "A5" gives 81 and 880 Hz.
  int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<Recipe> RecipeParser::Parse(std::string_view text, const std::string& file, const std::string& name,
                                          const std::string& folder, std::vector<RecipeError>& errors) {
  Reader r(file, errors);
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    // Turn the byte offset into a line and column a text editor can jump to.
    std::size_t line = 1, column = 1;
    for (std::size_t k = 0; k + 1 < e.byte && k < text.size(); ++k) {
      if (text[k] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    if (auto colon = what.rfind(": "); colon != std::string::npos) what = what.substr(colon + 2);
    r.Error("", "invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
    return std::nullopt;
  }
  Recipe recipe;
  recipe.name = name;
  recipe.folder = folder;
  // Default seed: FNV-1a of the name, so each clip's noise differs but never changes between builds.
  std::uint32_t hash = 2166136261u;
  // The cast keeps the hash equal on platforms where plain char is signed and a non-ASCII byte
  // would turn negative.
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  recipe.seed = hash;
  ParseRecipe(r, j, recipe);
  // The Reader's own count is used because the caller's list may already hold problems from other
  // recipes.
  if (r.Count() > 0) return std::nullopt;
  return recipe;
}

std::optional<Recipe> RecipeParser::ParseFile(const std::filesystem::path& path, std::vector<RecipeError>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back({path.string(), "", "cannot be opened"});
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The path supplies the names: recipes/UI/Click.json gives the clip "Click" in folder "UI".
  // Renaming a recipe therefore also changes its default seed.
  return Parse(text.str(), path.string(), path.stem().string(), path.parent_path().filename().string(), errors);
}

}  // namespace synth
