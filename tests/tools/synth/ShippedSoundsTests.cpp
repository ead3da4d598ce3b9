// The clips the game ships, made from content/Sounds/recipes by the same entry point the build runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#define STB_VORBIS_HEADER_ONLY  // libstb holds the decoder itself
#include <stb_vorbis.h>

#include "tools/synth/ClipRenderer.h"
#include "tools/synth/RecipeParser.h"
#include "tools/synth/SynthTool.h"
#include "tools/synth/WavFile.h"

namespace {

namespace fs = std::filesystem;
using synth::WavFile;

// Without the variable the path is relative, so the recipes are found only when the tests run from
// the directory that holds content/.
fs::path SourceDir() {
  const char* dir = std::getenv("BRAWL_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(".");
}

// The process id keeps test binaries running at the same time out of each other's files, and the
// removal clears what an earlier process with the same id may have left. The caller deletes the
// directory when it is done.
fs::path FreshTempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("synth_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// `name` is both the file stem of the clip and of its recipe, and `folder` is the subdirectory
// they share on the input and output sides. Both length bounds are inclusive.
struct Budget {
  const char* name;
  const char* folder;
  double minSeconds;
  double maxSeconds;
};

// Every clip the game plays, with the length it must keep to stay punchy.
const std::vector<Budget> kClips = {
    {"Win", "Effects", 0.9, 1.5},
    {"Lose", "Effects", 0.9, 1.5},
    {"Jumping", "Effects", 0.08, 0.4},
    {"Landing", "Effects", 0.08, 0.4},
    {"Death", "Effects", 0.3, 0.8},
    {"Explosion", "Effects", 0.4, 1.2},
    {"GetKatana", "Effects", 0.1, 0.6},
    {"GetSpear", "Effects", 0.1, 0.6},
    {"GetBomb", "Effects", 0.1, 0.6},
    {"GetMassue", "Effects", 0.1, 0.6},
    {"GetChainsaw", "Effects", 0.1, 0.6},
    {"GetKnife", "Effects", 0.1, 0.6},
    {"GetShield", "Effects", 0.1, 0.6},
    {"GetAxe", "Effects", 0.1, 0.6},
    {"GetBat", "Effects", 0.1, 0.6},
    {"GetCrossbow", "Effects", 0.1, 0.6},
    {"ShootBat", "Effects", 0.05, 0.5},
    {"ShootBomb", "Effects", 0.05, 0.5},
    {"ShootCrossbow", "Effects", 0.05, 0.5},
    {"KillKatana", "Effects", 0.08, 0.6},
    {"KillSpear", "Effects", 0.08, 0.6},
    {"KillShield", "Effects", 0.08, 0.6},
    {"KillChainsaw", "Effects", 0.08, 0.6},
    {"KillHammer", "Effects", 0.08, 0.6},
    {"KillBat", "Effects", 0.08, 0.6},
    {"Click", "Effects", 0.01, 0.15},
    {"Pop", "Effects", 0.05, 0.4},
    {"Music", "Musics", 20.0, 40.0},
};

// The music and the long jingles ship as Ogg Vorbis ("format": "ogg" in their recipes).
const std::set<std::string> kOggClips = {"Music", "Win", "Lose"};

// The suite renders into one temporary directory, and the tests only read from it, so they can run
// in any order. Each test asserts `exitCode_` before it loads a clip, because after a failed run
// the files may be missing and the printed tool errors say more than a list of absent clips.
class ShippedSounds : public ::testing::Test {
 protected:
  // Generated once for the whole suite: every test reads the same files.
  static void SetUpTestSuite() {
    out_ = new fs::path(FreshTempDir("shipped"));
    std::ostringstream info, errors;
    // The result is stored rather than checked here, so each test can report the failure with the
    // tool's own messages.
    exitCode_ = synth::SynthTool::Run(SourceDir() / "content/Sounds/recipes", *out_, info, errors);
    errors_ = new std::string(errors.str());
  }
  static void TearDownTestSuite() {
    fs::remove_all(*out_);
    delete out_;
    delete errors_;
  }

  /// The clip as the game reads it: the WAV, or the Ogg Vorbis for the clips shipped as Ogg.
  static std::vector<std::int16_t> Load(const Budget& clip) {
    // The extension is appended to the string form of this path by the checks below, so `base`
    // must stay without one.
    const fs::path base = *out_ / "Sounds" / clip.folder / clip.name;
    const bool ogg = kOggClips.count(clip.name) != 0;
    // Together the two checks demand exactly one file per clip: a leftover or extra copy in the
    // other format fails even if the expected file is there.
    EXPECT_EQ(fs::exists(base.string() + ".ogg"), ogg) << clip.name;
    EXPECT_EQ(fs::exists(base.string() + ".wav"), !ogg) << clip.name << ": one file a clip";
    if (ogg) return DecodeOgg(base.string() + ".ogg");
    std::string error;
    auto wav = WavFile::Read(base.string() + ".wav", error);
    EXPECT_TRUE(wav) << clip.name << ": " << error;
    // EXPECT_TRUE records the failure but carries on, so this return is what keeps the empty
    // result from being dereferenced. The ASSERT macros cannot be used here because they return
    // void.
    if (!wav) return {};
    EXPECT_EQ(wav->sampleRate, 44100) << clip.name;
    return wav->samples;
  }
  static std::vector<std::int16_t> DecodeOgg(const std::string& path) {
    int channels = 0, rate = 0;
    short* samples = nullptr;
    // The decoder returns the number of samples per channel, or a negative value on failure, and
    // allocates `samples` with malloc. That is why the buffer is released with free and not
    // delete.
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &samples);
    EXPECT_GT(frames, 0) << path << " does not decode";
    if (frames <= 0) return {};
    EXPECT_EQ(channels, 1) << path;
    EXPECT_EQ(rate, 44100) << path;
    // `frames` equals the number of values in the buffer only for mono; with more channels this
    // would copy just the first part of the interleaved data.
    std::vector<std::int16_t> out(samples, samples + frames);
    std::free(samples);
    return out;
  }

  static fs::path* out_;
  static int exitCode_;
  static std::string* errors_;
};

fs::path* ShippedSounds::out_ = nullptr;
// Starts at a value other than 0, so the tests cannot pass unless the tool has really run and
// succeeded.
int ShippedSounds::exitCode_ = -1;
std::string* ShippedSounds::errors_ = nullptr;

TEST_F(ShippedSounds, EveryClipIsMadeWithinBudgetLoudButNeverClipped) {
  ASSERT_EQ(exitCode_, 0) << *errors_;
  for (const Budget& clip : kClips) {
    const std::vector<std::int16_t> s = Load(clip);
    // An empty clip would divide by zero in the RMS below.
    if (s.empty()) continue;
    const double seconds = static_cast<double>(s.size()) / 44100;
    EXPECT_GE(seconds, clip.minSeconds) << clip.name;
    EXPECT_LE(seconds, clip.maxSeconds) << clip.name;

    int peak = 0;
    double energy = 0;
    for (std::int16_t v : s) {
      // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      energy += static_cast<double>(v) * v;
    }
    // A peak of -1 dBFS is about 29204 of 32767. The 0.2 dB tolerance for WAV clips accepts
    // roughly 28540 to 29884.
    const double peakDb = 20 * std::log10(peak / 32767.0);
    // The mean of squares is already a power, hence the factor 10, while full scale is an
    // amplitude and takes 20. The -30 dB floor corresponds to an RMS of about 1036.
    const double rmsDb = 10 * std::log10(energy / static_cast<double>(s.size())) - 20 * std::log10(32767.0);
    // Lossy coding moves the peak of the Ogg clips a little; it must still stay clear of full scale.
    EXPECT_NEAR(peakDb, -1.0, kOggClips.count(clip.name) ? 0.6 : 0.2) << clip.name << " is not normalised to -1 dBFS";
    EXPECT_LT(peak, 32767) << clip.name << " touches full scale";
    EXPECT_GT(rmsDb, -30.0) << clip.name << " is nearly silent";
  }
}

TEST_F(ShippedSounds, EffectsStartAndEndAtSilence) {
  ASSERT_EQ(exitCode_, 0) << *errors_;
  for (const Budget& clip : kClips) {
    if (std::string(clip.folder) != "Effects") continue;
    const std::vector<std::int16_t> s = Load(clip);
    if (s.size() < 2) continue;
    // A clip that begins or ends away from zero clicks when played.
    EXPECT_LT(std::abs(s.front()), 100) << clip.name;
    EXPECT_LT(std::abs(s.back()), 100) << clip.name;
  }
}

TEST_F(ShippedSounds, MusicIsAWholeNumberOfBarsAndItsEndJoinsItsStart) {
  ASSERT_EQ(exitCode_, 0) << *errors_;
  std::vector<synth::RecipeError> errors;
  // The recipe is parsed again because the rendered file does not carry the tempo and bar length
  // needed below.
  auto recipe = synth::RecipeParser::ParseFile(SourceDir() / "content/Sounds/recipes/Musics/Music.json", errors);
  ASSERT_TRUE(recipe);
  ASSERT_TRUE(recipe->loop);
  // Load uses only the name and folder, so the length bounds can be zero.
  const std::vector<std::int16_t> s = Load({"Music", "Musics", 0, 0});
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(static_cast<long long>(s.size()), synth::ClipRenderer::LoopSamples(*recipe));
  // Length in seconds divided by seconds per bar. The tolerance leaves room for rounding to a
  // whole sample: half a sample is about 0.000011 s, or 0.000006 of a two-second bar.
  const double bars = static_cast<double>(s.size()) / 44100 / (recipe->SecondsPerBeat() * recipe->beatsPerBar);
  EXPECT_NEAR(bars, std::round(bars), 1e-4);

  // The jump from the last sample back to the first must be an ordinary step of the waveform.
  std::vector<int> steps;
  // The subtraction is done in int, so even a swing between the two 16-bit extremes does not
  // overflow.
  for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  std::sort(steps.begin(), steps.end());
  // The 99th percentile, so a few sharp note attacks cannot raise the limit for the seam. A 30 s
  // clip has 1322999 steps, and the one at sorted index 1309769 is used.
  const int typical = steps[steps.size() * 99 / 100];
  EXPECT_LE(std::abs(s.front() - s.back()), typical);
}

// The recipe is rendered again in memory and compared with the decoded file. This works because a
// render is repeatable: its noise seeds derive from the recipe's seed and the order of the voices.
TEST_F(ShippedSounds, TheOggClipsDecodeToTheRenderedSoundSampleForSample) {
  ASSERT_EQ(exitCode_, 0) << *errors_;
  for (const Budget& clip : kClips) {
    if (!kOggClips.count(clip.name)) continue;
    std::vector<synth::RecipeError> errors;
    const auto recipe = synth::RecipeParser::ParseFile(
        SourceDir() / "content/Sounds/recipes" / clip.folder / (std::string(clip.name) + ".json"), errors);
    ASSERT_TRUE(recipe) << clip.name;
    std::string error;
    // A failed render returns an empty vector, which the size comparison below reports for a clip
    // that did decode.
    const std::vector<float> rendered = synth::ClipRenderer::Render(*recipe, error);
    const std::vector<std::int16_t> decoded = Load(clip);
    // As long as rendered (a loop stays a whole number of bars), and close to it: the coding noise
    // at least 20 dB under the signal.
    ASSERT_EQ(decoded.size(), rendered.size()) << clip.name;
    // Energies are summed over the whole clip, so 20 dB means the noise holds less than a
    // hundredth of the signal's energy. Samples are paired by index, so a decoded clip shifted in
    // time would count as noise as well.
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      const double want = rendered[i] * 32767.0;
      signal += want * want;
      noise += (decoded[i] - want) * (decoded[i] - want);
    }
    EXPECT_GT(10 * std::log10(signal / noise), 20.0) << clip.name;
    // Much smaller than the WAV would be (the Vorbis headers alone take about 4 kB of a short clip).
    const auto bytes = fs::file_size(*out_ / "Sounds" / clip.folder / (std::string(clip.name) + ".ogg"));
    // 44 header bytes plus two per sample is the WAV size. One second would be 88244 bytes, so its
    // Ogg must stay under about 17649.
    EXPECT_LT(static_cast<double>(bytes), 0.2 * (44 + 2.0 * static_cast<double>(rendered.size()))) << clip.name;
  }
}

TEST_F(ShippedSounds, ClipsDifferFromEachOther) {
  ASSERT_EQ(exitCode_, 0) << *errors_;
  // Crude fingerprint: length and zero-crossing rate (a pitch/brightness proxy). No two effects may
  // share both, which catches a recipe copied without being changed.
  std::map<std::string, std::pair<double, double>> prints;
  for (const Budget& clip : kClips) {
    const std::vector<std::int16_t> s = Load(clip);
    if (s.size() < 2) continue;
    int crossings = 0;
    // A zero sample counts as positive, so silence adds no crossings. A 440 Hz sine gives about
    // 880 crossings a second.
    for (std::size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    prints[clip.name] = {static_cast<double>(s.size()) / 44100, crossings / (static_cast<double>(s.size()) / 44100)};
  }
  // Starting `b` just after `a` compares each pair once and never a clip with itself.
  for (auto a = prints.begin(); a != prints.end(); ++a) {
    for (auto b = std::next(a); b != prints.end(); ++b) {
      const bool sameLength = std::abs(a->second.first - b->second.first) < 0.005;
      // The tolerance is 2 % plus 5 crossings a second, the constant part keeping it useful for
      // low sounds. At 880 crossings a second it is 22.6. Lengths count as equal within 5 ms,
      // about 220 samples.
      const bool sameBrightness = std::abs(a->second.second - b->second.second) < 0.02 * a->second.second + 5;
      EXPECT_FALSE(sameLength && sameBrightness) << a->first << " and " << b->first << " sound alike";
    }
  }
}

TEST(SynthTool, ABadRecipeStopsTheBuildWithFileAndPointerAndWritesNothing) {
  const fs::path root = FreshTempDir("bad");
  fs::create_directories(root / "recipes/Effects");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the tool reads it.
  std::ofstream(root / "recipes/Effects/Good.json") << R"({"voices": [{"wave": "sine", "freq": 440, "length": 0.1}]})";
  std::ofstream(root / "recipes/Effects/Bad.json") << R"({"voices": [{"wave": "sine", "freq": "Z9", "length": 0.1}]})";
  std::ostringstream info, errors;
  EXPECT_EQ(synth::SynthTool::Run(root / "recipes", root / "out", info, errors), 1);
  EXPECT_NE(errors.str().find("Effects/Bad.json: /voices/0/freq: \"Z9\" is not a note name"), std::string::npos)
      << errors.str();
  // Good.json is valid by itself, so its missing output shows that one bad recipe holds back the
  // whole batch.
  EXPECT_FALSE(fs::exists(root / "out/Sounds/Effects/Good.wav"));

  // A separate stream, so the message checked below cannot come from the first run.
  std::ostringstream none;
  fs::create_directories(root / "empty");
  EXPECT_EQ(synth::SynthTool::Run(root / "empty", root / "out", info, none), 1);
  EXPECT_NE(none.str().find("no recipes found"), std::string::npos);
  fs::remove_all(root);
}

TEST(SynthTool, AClipThatChangesFormatLeavesNoOldFileBehind) {
  // The game looks for <Name>.wav before <Name>.ogg: a stale WAV would hide the new Ogg.
  const fs::path root = FreshTempDir("format");
  fs::create_directories(root / "recipes/Effects");
  // The output directory is kept between rounds, so the second and third runs each find the other
  // format's file from the round before and must remove it. The order covers the switch in both
  // directions.
  for (const char* format : {"ogg", "wav", "ogg"}) {
    std::ofstream(root / "recipes/Effects/Tone.json")
        << R"({"format": ")" << format << R"(", "voices": [{"wave": "sine", "freq": 440, "length": 0.2}]})";
    std::ostringstream info, errors;
    ASSERT_EQ(synth::SynthTool::Run(root / "recipes", root / "out", info, errors), 0) << errors.str();
    const bool ogg = std::string(format) == "ogg";
    EXPECT_EQ(fs::exists(root / "out/Sounds/Effects/Tone.ogg"), ogg) << format;
    EXPECT_EQ(fs::exists(root / "out/Sounds/Effects/Tone.wav"), !ogg) << format;
  }
  std::ofstream(root / "recipes/Effects/Tone.json")
      << R"({"format": "mp3", "voices": [{"wave": "sine", "freq": 440, "length": 0.2}]})";
  std::ostringstream info, errors;
  EXPECT_EQ(synth::SynthTool::Run(root / "recipes", root / "out", info, errors), 1);
  EXPECT_NE(errors.str().find("/format: must be one of \"wav\", \"ogg\""), std::string::npos) << errors.str();
  fs::remove_all(root);
}

TEST(SynthTool, AClipNameMayLiveInOneFolderOnly) {
  const fs::path root = FreshTempDir("dup");
  fs::create_directories(root / "recipes/Effects");
  fs::create_directories(root / "recipes/Musics");
  // Both files get the same valid text, so the shared name is the only thing the tool can object
  // to.
  const char* recipe = R"({"voices": [{"wave": "sine", "freq": 440, "length": 0.1}]})";
  std::ofstream(root / "recipes/Effects/Same.json") << recipe;
  std::ofstream(root / "recipes/Musics/Same.json") << recipe;
  std::ostringstream info, errors;
  EXPECT_EQ(synth::SynthTool::Run(root / "recipes", root / "out", info, errors), 1);
  EXPECT_NE(errors.str().find("already has a clip named \"Same\""), std::string::npos) << errors.str();
  fs::remove_all(root);
}

}  // namespace
