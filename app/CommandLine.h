#pragma once
// The command line of brawl-isle (see README.md for the table of options).
//
// Numbers are read strictly, in decimal: --seed, --level and --games take whole numbers in their
// range, --seconds a finite number of seconds. Anything else — nan, inf, -1, 1.5, 1e400, a number
// of 100,000 digits, "abc" (which the message calls "not a number") — is refused with one line on
// standard error and exit code 2, never folded onto another value. Seeds go from 0 to 2^32 - 1,
// the random service's own seed space: a larger one would replay a smaller one's game.
// --data-dir and --trace refuse an empty path.

#include <optional>
#include <string>

/// The largest seed: the random service folds its 64-bit seed to 32 bits.
inline constexpr long long kMaxSeed = 4294967295LL;

struct CommandLine {
  bool headless = false;
  std::optional<unsigned long long> seed;
  std::optional<std::string> dataDir;
  std::optional<std::string> contentDir;
  std::optional<int> level;
  bool autoplay = false;
  std::optional<int> games;
  /// A developer option: the longest a game may run before it is ended as a timeout [Units: s of
  /// game clock]; 600 when not given.
  std::optional<double> timeLimit;
  std::optional<double> seconds;
  std::optional<std::string> screenshot;
  bool checkContent = false;
  std::optional<std::string> trace;
  /// Also show the start-up details (services, content folders, timings) that the log keeps at
  /// debug level, and the audio library's own messages.
  bool verbose = false;
  /// --render-scale: the 3D scene's share of the window's resolution, kept as the stored preference
  /// for later runs (engine/render/RenderScale.h).
  std::optional<float> renderScale;
  /// The scene to load (a developer option; the game is "Scenes/Game").
  std::string scene = "Scenes/Game";
};

/// Parses the command line. On --help or --version it prints and returns an exit code of 0; on an
/// unknown option or a bad value it prints one line to standard error and returns 2. Otherwise it
/// fills `out` and returns nullopt.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out);
