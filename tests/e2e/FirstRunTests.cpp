// [E2E][FirstRun] What a player meets when starting the game: one line and a non-zero exit without
// a display, a quiet log (one warning without a sound card, the sound libraries' own lines held
// back; --verbose shows the start-up), a window that fits the screen, reopens where it was left and
// scales the UI, the font baked at build time, and the music playing from its Ogg file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

#include "Picture.h"
#include "RunProgram.h"
#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

bool HaveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

std::string CountLines(const std::string& output) { return std::to_string(Lines(output).size()) + " lines"; }

class FirstRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = fs::temp_directory_path() / ("brawl-e2e-first-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  void TearDown() override { fs::remove_all(scratch); }
  std::string DataDir(const std::string& name = "data") const { return (scratch / name).string(); }
  fs::path scratch;
};

TEST_F(FirstRunTest, WithoutADisplayTheWindowModeSaysSoInOneLineAndExitsNonZero) {
  // No display at all (SDL would otherwise fall back on its offscreen driver and play invisibly);
  // a display nobody serves; and one that x11 was asked for. XDG_RUNTIME_DIR goes too: without it
  // libwayland prints a line of its own while SDL looks for a Wayland display.
  const char* clean = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR ";
  for (const std::string& environment : {std::string(clean), std::string(clean) + "DISPLAY=:8191 ",
                                         std::string(clean) + "DISPLAY=:8191 SDL_VIDEODRIVER=x11 "}) {
    const ProgramResult r = RunShell(environment + GameCommand({"--seconds", "1", "--data-dir", DataDir()}));
    EXPECT_EQ(r.exitCode, 1) << environment << r.output;
    EXPECT_EQ(Lines(r.output).size(), 1u) << environment << r.output;
    EXPECT_THAT(r.output, HasSubstr("cannot open the game window: no display"));
    EXPECT_THAT(r.output, HasSubstr("DISPLAY"));
    EXPECT_THAT(r.output, HasSubstr("--headless"));
  }
  // The offscreen driver still works when it is asked for (tests and headless screenshots use it).
  const ProgramResult offscreen =
      RunShell("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " +
               GameCommand({"--seconds", "0.5", "--data-dir", DataDir()}));
  EXPECT_EQ(offscreen.exitCode, 0) << offscreen.output;
  EXPECT_THAT(offscreen.output, HasSubstr("frames, median"));
}

TEST_F(FirstRunTest, TheDefaultLogShowsWhatAPlayerWantsAndVerboseShowsTheStartUp) {
  // A machine without a sound card: ALSA cannot even read its configuration, and says so.
  const std::string noSoundCard = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH=/nonexistent ";
  const ProgramResult quiet = RunShell(noSoundCard + GameCommand({"--seconds", "0.5", "--data-dir", DataDir()}));
  ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
  int soundWarnings = 0;
  for (const std::string& line : Lines(quiet.output)) {
    const bool sound = line.rfind("[warning] AudioDevice: no audio device could be opened", 0) == 0;
    // The frame statistics at the end: the frame times, then the per-pass table.
    static const std::regex frameStatistics(
        R"(\[info\] RunInWindow: (\d+ frames, median .*|per pass \(GPU time, ms\).*|[A-Za-z /-]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9.]+))");
    const bool frameTimes = std::regex_match(line, frameStatistics);
    soundWarnings += sound;
    EXPECT_TRUE(sound || frameTimes) << "a line a player need not read: " << line;
  }
  EXPECT_EQ(soundWarnings, 1) << quiet.output;

  const ProgramResult verbose =
      RunShell(noSoundCard + GameCommand({"--seconds", "0.5", "--verbose", "--data-dir", DataDir()}));
  ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
  for (const char* detail : {"[debug] VDManager : Initialize !", "[debug] [MapsEasy/Map] : 0 Map load !",
                             "[debug] NavMeshBuilder::Build", "[debug] RunInWindow: first frame shown"}) {
    EXPECT_THAT(verbose.output, HasSubstr(detail));
  }
  // Where the sound libraries speak for themselves (ALSA, OpenAL Soft), only --verbose lets them.
  const bool librariesSpoke =
      verbose.output.find("ALSA lib") != std::string::npos || verbose.output.find("AL lib") != std::string::npos;
  if (librariesSpoke) {
    EXPECT_THAT(quiet.output, Not(HasSubstr("ALSA lib")));
    EXPECT_THAT(quiet.output, Not(HasSubstr("AL lib")));
  }
  EXPECT_GT(Lines(verbose.output).size(), Lines(quiet.output).size() + 8) << CountLines(verbose.output);
}

TEST_F(FirstRunTest, TheWindowFitsTheScreenReopensWhereItWasLeftAndScalesTheUi) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian packages xvfb and xauth)";
  struct Run {
    const char* screen;
    std::string dataDir;
    int width, height;
    const char* why;
  };
  // Players who already answered the ads consent question: no dialog over the home screen.
  for (const char* name : {"a", "b"})
    engine::KeyValueStore::Open(fs::path(DataDir(name)) / engine::KeyValueStore::kFileName)->SetInt("GDPR_ADS1", 1);
  for (const Run& run : {
           // 90 % of 1200 is 1080 points high, with the portrait window's aspect: 498 x 1080.
           Run{"1080x1200", DataDir("a"), 498, 1080, "shrunk to 90 % of a short screen"},
           Run{"1080x2340", DataDir("a"), 498, 1080, "the size it was left at, remembered"},
           Run{"1080x2340", DataDir("b"), 540, 1170, "a first run on a tall screen: the full size"},
       }) {
    const fs::path shot = scratch / "shot.png";
    const ProgramResult r = RunShell(
        "xvfb-run -a -s '-screen 0 " + std::string(run.screen) + "x24' " +
        GameCommand({"--seed", "1", "--seconds", "0.5", "--screenshot", shot.string(), "--data-dir", run.dataDir}));
    ASSERT_EQ(r.exitCode, 0) << run.why << ": " << r.output;
    const Picture picture(shot);
    ASSERT_TRUE(picture.ok()) << run.why;
    EXPECT_EQ(picture.width(), run.width) << run.why;
    EXPECT_EQ(picture.height(), run.height) << run.why;
    // The UI scales with the window: the Play button sits in the same place, in proportion.
    EXPECT_GT(picture.Share(0.30, 0.80, 0.70, 0.81, PlayGreen), 0.5) << run.why;
    EXPECT_LT(picture.Share(0.30, 0.70, 0.70, 0.71, PlayGreen), 0.05) << run.why;
  }
}

TEST_F(FirstRunTest, TheWindowUsesTheFontBakedAtBuildTimeAndBakesItOnlyWhenItIsMissing) {
  const std::string env = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ";
  const ProgramResult prebuilt =
      RunShell(env + GameCommand({"--seconds", "0.2", "--verbose", "--data-dir", DataDir()}));
  ASSERT_EQ(prebuilt.exitCode, 0) << prebuilt.output;
  EXPECT_THAT(prebuilt.output, Not(HasSubstr(" baked in "))) << "the font was baked at start";

  const fs::path content = scratch / "content";
  fs::copy(BRAWL_CONTENT_DIR, content, fs::copy_options::recursive);
  fs::remove_all(content / "Fonts");
  const ProgramResult baked = RunShell(
      env + GameCommand({"--content", content.string(), "--seconds", "0.2", "--verbose", "--data-dir", DataDir()}));
  ASSERT_EQ(baked.exitCode, 0) << baked.output;
  EXPECT_THAT(baked.output, HasSubstr("baking the font now instead"));
  EXPECT_THAT(baked.output, HasSubstr(" baked in "));
}

/// The samples of a WAV file OpenAL Soft's wave backend wrote (16-bit or 32-bit float, any layout),
/// as floats from -1 to 1.
std::vector<float> ReadMix(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::vector<float> samples;
  int bits = 0;
  bool isFloat = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
    const size_t size = u32(at + 4);
    if (id == "fmt " && at + 24 <= bytes.size()) {
      const uint32_t format = u16(at + 8);
      bits = static_cast<int>(u16(at + 22));
      // 3 is IEEE float; 0xFFFE (extensible) carries the real format in its sub-format GUID.
      isFloat = format == 3 || (format == 0xFFFE && at + 34 <= bytes.size() && u16(at + 32) == 3);
    } else if (id == "data") {
      const size_t end = std::min(bytes.size(), at + 8 + size);
      for (size_t p = at + 8; p + bits / 8 <= end; p += static_cast<size_t>(bits / 8)) {
        if (isFloat && bits == 32) {
          float v;
          std::memcpy(&v, &bytes[p], sizeof v);
          samples.push_back(v);
        } else if (bits == 16) {
          samples.push_back(static_cast<int16_t>(u16(p)) / 32768.0f);
        }
      }
      break;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

TEST_F(FirstRunTest, TheMusicPlaysFromItsOggFile) {
  ASSERT_TRUE(fs::exists(fs::path(BRAWL_CONTENT_DIR) / "Sounds/Musics/Music.ogg"));
  ASSERT_FALSE(fs::exists(fs::path(BRAWL_CONTENT_DIR) / "Sounds/Musics/Music.wav"));
  // OpenAL Soft's wave backend writes the game's mix to a file instead of a sound card.
  const fs::path mix = scratch / "mix.wav";
  const fs::path config = scratch / "alsoft.conf";
  std::ofstream(config) << "[wave]\nfile=" << mix.string() << "\n";
  const ProgramResult r =
      RunShell("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=wave ALSOFT_CONF=" + ShellQuote(config.string()) + " " +
               GameCommand({"--seconds", "1.5", "--data-dir", DataDir()}));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<float> samples = ReadMix(mix);
  ASSERT_GT(samples.size(), 44100u) << "less than half a second of mix";
  // The home screen plays the music from the start: the second half of the mix is not silent.
  float peak = 0.0f;
  for (size_t i = samples.size() / 2; i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
  EXPECT_GT(peak, 0.02f);
}

}  // namespace
