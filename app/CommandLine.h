#pragma once
// The command line of brawl-isle (see README.md for the table of options).

#include <optional>
#include <string>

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
