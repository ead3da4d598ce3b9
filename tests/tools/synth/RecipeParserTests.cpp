/*
 * Checks how recipe JSON becomes a Recipe: note names into frequencies, faulty input into located
 * errors, patterns into timed notes and sweeps into ratios. Most tests pass a small recipe as text
 * to Parse and look at the returned optional and the error list it fills. The faulty recipes run
 * through one table, where each row gives the text, the expected pointer and a part of the
 * message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/synth/RecipeParser.h"

namespace {

using synth::Recipe;
using synth::RecipeError;
using synth::RecipeParser;

// Also checks, on each call, that a recipe comes back exactly when no error was reported, so
// callers need not test for it.
std::vector<RecipeError> ErrorsOf(const std::string& text) {
  std::vector<RecipeError> errors;
  auto recipe = RecipeParser::Parse(text, "recipes/Effects/Test.json", "Test", "Effects", errors);
  EXPECT_EQ(recipe.has_value(), errors.empty());
  return errors;
}

TEST(RecipeParser, NoteNamesFollowScientificPitch) {
  struct Case {
    const char* note;
    double hz;
  };
  // The values follow equal temperament from A4 = 440 Hz: C4 lies 9 semitones lower, 440 *
  // 2^(-9/12) = 261.6256. F#3 and Gb3 are two spellings of one pitch.
  for (const Case& c : {Case{"A4", 440.0}, Case{"A5", 880.0}, Case{"C4", 261.6256}, Case{"C-1", 8.1758},
                        Case{"F#3", 184.9972}, Case{"Gb3", 184.9972}, Case{"B9", 15804.27}}) {
    auto f = RecipeParser::NoteFrequency(c.note);
    ASSERT_TRUE(f) << c.note;
    EXPECT_NEAR(*f, c.hz, 0.01) << c.note;
  }
  // Covers a missing octave, a letter outside A to G, lower case, and octaves just past the
  // accepted ends: C-1 and B9 parse above, C-2 and A10 do not. The pattern token "x" is not a note
  // name either.
  for (const char* bad : {"", "A", "H4", "a4", "A10", "A#", "C-2", "Cb", "x"}) {
    EXPECT_FALSE(RecipeParser::NoteFrequency(bad)) << bad;
  }
}

// Every problem names the file and the JSON pointer of the offending value.
TEST(RecipeParser, ErrorsNameFilePointerAndProblem) {
  // Left without braces so that a row can append more keys. The voice is valid by itself, so the
  // error a row expects comes from what that row adds.
  const std::string voice = R"("wave": "sine", "freq": 440, "length": 0.1)";
  struct Case {
    std::string json;
    std::string pointer;
    std::string problem;  // a part of the message
  };
  // An empty pointer means the whole document, and "~1" is how a JSON pointer writes a slash
  // inside a key, so instrument "a/b" appears as "a~1b". Tokens are counted across the strings of
  // a pattern list: "C4 ." holds 1 and 2, so "Q4" in the second string is token 4 while the
  // pointer ends in index 1. Three one-beat steps fail against a 4-beat track because 4 is not a
  // multiple of 3.
  const std::vector<Case> cases = {
      {R"({"voices": [)", "", "invalid JSON at line 1, column 13"},
      {"{\n  \"voices\": [\n    {\"wave\": \"sine\",}\n  ]\n}", "", "invalid JSON at line 3"},
      {"[]", "", "must be an object"},
      {"{}", "", "nothing to play"},
      {R"({"volume": 1, "voices": [{)" + voice + "}]}", "/volume", "unknown key \"volume\""},
      {R"({"voices": [{)" + voice + R"(, "atack": 0.1}]})", "/voices/0/atack", "unknown key \"atack\""},
      {R"({"voices": [{"wave": "sawtooth", "freq": 440, "length": 0.1}]})", "/voices/0/wave", "must be one of"},
      {R"({"voices": [{"wave": "sine", "freq": 440}]})", "/voices/0", "missing \"length\""},
      {R"({"voices": [{"wave": "sine", "length": 0.1}]})", "/voices/0", "missing \"freq\""},
      {R"({"voices": [{"wave": "sine", "freq": "H4", "length": 0.1}]})", "/voices/0/freq", "not a note name"},
      {R"({"voices": [{"wave": "sine", "freq": 440, "length": "long"}]})", "/voices/0/length", "must be a number"},
      {R"({"voices": [{)" + voice + R"(, "envelope": {"sustain": 2}}]})", "/voices/0/envelope/sustain",
       "must be between 0 and 1 (got 2)"},
      {R"({"voices": [{)" + voice + R"(, "filters": [{"cutoff": 100}]}]})", "/voices/0/filters/0", "missing \"type\""},
      {R"({"voices": [{)" + voice + R"(, "sweep": {"to": 880, "semitones": 12}}]})", "/voices/0/sweep",
       "exactly one of"},
      {R"({"voices": [{)" + voice + R"(, "partials": [[1]]}]})", "/voices/0/partials/0", "[ratio, gain]"},
      {R"({"voices": [{"wave": "noise", "length": 0.1, "duty": 0.3}]})", "/voices/0", "noise takes no"},
      {R"({"voices": [{)" + voice + R"(, "crush": {"bits": 4.5}}]})", "/voices/0/crush/bits", "whole number"},
      {R"({"instruments": {"lead": {"wave": "sine", "sweep": {"to": 880}}},
          "tracks": [{"instrument": "lead", "pattern": "C4"}]})",
       "/instruments/lead/sweep/to", "use \"semitones\""},
      {R"({"instruments": {"a/b": {"wave": "sine", "start": 1}}, "tracks": [{"instrument": "a/b", "pattern": "C4"}]})",
       "/instruments/a~1b/start", "unknown key \"start\""},
      {R"({"instruments": {}, "tracks": [{"instrument": "lead", "pattern": "C4"}]})", "/tracks/0/instrument",
       "no instrument named \"lead\""},
      {R"({"instruments": {"lead": {"wave": "sine"}}, "tracks": [{"instrument": "lead", "pattern": ["C4 .", "D4 Q4"]}]})",
       "/tracks/0/pattern/1", "token 4 \"Q4\""},
      {R"({"instruments": {"lead": {"wave": "sine"}}, "tracks": [{"instrument": "lead", "pattern": "C4 . - D4"}]})",
       "/tracks/0/pattern", "token 3 \"-\": \"-\" must follow a note"},
      {R"({"instruments": {"lead": {"wave": "sine"}}, "tracks": [{"instrument": "lead", "pattern": "C4@loud"}]})",
       "/tracks/0/pattern", "velocity"},
      {R"({"instruments": {"lead": {"wave": "sine"}}, "tracks": [{"instrument": "lead", "pattern": "x"}]})",
       "/tracks/0/pattern", "has no \"freq\""},
      {R"({"bars": 1, "instruments": {"lead": {"wave": "sine"}},
          "tracks": [{"instrument": "lead", "step": 1, "pattern": "C4 D4 E4"}]})",
       "/tracks/0/pattern", "does not divide the track's 4 beats"},
      {R"({"bars": 2, "instruments": {"lead": {"wave": "sine"}},
          "tracks": [{"instrument": "lead", "to_bar": 3, "pattern": "C4"}]})",
       "/tracks/0/to_bar", "past the song's last bar"},
      {R"({"loop": true, "instruments": {"lead": {"wave": "sine"}}, "tracks": [{"instrument": "lead", "pattern": "C4"}]})",
       "", "a \"loop\" needs \"bars\""},
  };
  for (const Case& c : cases) {
    const std::vector<RecipeError> errors = ErrorsOf(c.json);
    bool found = false;
    for (const RecipeError& e : errors) {
      EXPECT_EQ(e.file, "recipes/Effects/Test.json");
      // The pointer must match exactly but the message only in part, and one matching error is
      // enough, so a recipe may report others as well.
      found = found || (e.pointer == c.pointer && e.problem.find(c.problem) != std::string::npos);
    }
    std::string all;
    for (const RecipeError& e : errors) all += "\n  " + e.ToString();
    EXPECT_TRUE(found) << "recipe " << c.json << "\nexpected " << c.pointer << ": ..." << c.problem << "...\ngot"
                       << all;
  }
}

TEST(RecipeParser, ReportsEveryProblemInOnePassAsFilePointerProblemLines) {
  const std::vector<RecipeError> errors = ErrorsOf(
      R"({"voices": [{"wave": "sine", "freq": -5, "length": 0.1}, {"wave": "cube", "freq": 440, "length": 0.1}]})");
  // An ASSERT, because the lines below index both entries.
  ASSERT_EQ(errors.size(), 2u);
  // Pins the full line, file, pointer and problem joined by colons, where the table above compares
  // only parts of it.
  EXPECT_EQ(errors[0].ToString(), "recipes/Effects/Test.json: /voices/0/freq: must be between 1 and 20000 (got -5)");
  EXPECT_EQ(errors[1].pointer, "/voices/1/wave");
}

TEST(RecipeParser, PatternsExpandIntoNotesRepeatedOverTheTrackBars) {
  std::vector<RecipeError> errors;
  auto recipe = RecipeParser::Parse(R"({
      "tempo": 120, "bars": 4,
      "instruments": {"keys": {"wave": "triangle"}, "drum": {"wave": "noise"}},
      "tracks": [
        {"instrument": "keys", "step": 0.5, "from_bar": 1, "to_bar": 3, "pattern": "C4 - . E4+G4@0.5"},
        {"instrument": "drum", "step": 4, "pattern": "x"}
      ]})",
                                    "t.json", "T", "Musics", errors);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list after a success.
  ASSERT_TRUE(recipe) << errors.front().ToString();
  ASSERT_EQ(recipe->tracks.size(), 2u);
  const auto& keys = recipe->tracks[0].notes;
  // The 2-beat pattern fills bars 1 and 2 (beats 4 to 12): 4 repeats of 2 notes.
  ASSERT_EQ(keys.size(), 8u);
  // Bars count from 0 and last 4 beats, so from_bar 1 starts at beat 4; to_bar 3 is excluded and
  // ends the track at beat 12.
  EXPECT_DOUBLE_EQ(keys[0].beat, 4.0);
  EXPECT_DOUBLE_EQ(keys[0].beats, 1.0);  // C4 held one more step
  ASSERT_EQ(keys[0].freqs.size(), 1u);
  EXPECT_NEAR(keys[0].freqs[0], 261.63, 0.01);
  // The chord is the fourth half-beat step: 4 + 3 * 0.5 = 5.5. The "-" and "." before it take up
  // time without adding notes.
  EXPECT_DOUBLE_EQ(keys[1].beat, 5.5);
  EXPECT_EQ(keys[1].freqs.size(), 2u);  // a chord
  EXPECT_DOUBLE_EQ(keys[1].velocity, 0.5);
  // The last repeat starts at 4 + 3 * 2 = 10, and its chord comes 1.5 beats later.
  EXPECT_DOUBLE_EQ(keys[7].beat, 11.5);
  // "x" plays the instrument's own pitch; a one-bar pattern over 4 bars repeats 4 times.
  const auto& drum = recipe->tracks[1].notes;
  ASSERT_EQ(drum.size(), 4u);
  // With no frequencies stored, the note leaves the pitch to the instrument, here a noise wave
  // that has none.
  EXPECT_TRUE(drum[3].freqs.empty());
  // The fourth repeat starts after three bars of 4 beats.
  EXPECT_DOUBLE_EQ(drum[3].beat, 12.0);
}

TEST(RecipeParser, SweepsKeepTheirIntervalAsARatio) {
  std::vector<RecipeError> errors;
  auto recipe = RecipeParser::Parse(
      R"({"voices": [{"wave": "sine", "freq": "A4", "length": 0.1, "sweep": {"to": "A5"}},
                     {"wave": "sine", "freq": 100, "length": 0.1, "sweep": {"semitones": -24, "curve": "linear"}}]})",
      "t.json", "T", "Effects", errors);
  ASSERT_TRUE(recipe);
  // Both ways of giving a sweep end as target over start: A4 to A5 is 880 / 440 = 2, and -24
  // semitones is 2^(-24/12) = 0.25.
  EXPECT_NEAR(recipe->voices[0].sweep->ratio, 2.0, 1e-9);
  EXPECT_NEAR(recipe->voices[1].sweep->ratio, 0.25, 1e-9);
  EXPECT_EQ(recipe->voices[1].sweep->curve, synth::Curve::Linear);
}

}  // namespace
