#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <string_view>

#include <CLI/CLI.hpp>

#include "app/Version.h"
#include "engine/render/RenderScale.h"

namespace {

/// How a value is quoted in a message: whole when short, else its start and its length.
std::string Shown(std::string_view text) {
  constexpr size_t kMax = 32;
  std::string shown;
  for (char c : text.substr(0, kMax)) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (text.size() > kMax) shown += "... (" + std::to_string(text.size()) + " characters)";
  return "\"" + shown + "\"";
}

/// Whether the whole text is a number in decimal notation (from_chars: no spaces, no hex, no '+').
bool ParsesAsNumber(std::string_view text, double& value, std::errc& error) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  error = ec;
  return ptr == end && !text.empty() && (ec == std::errc() || ec == std::errc::result_out_of_range);
}

/// A whole number from `min` to `max`, in decimal digits. Other numbers (-1, 1.5, 1e400, a number
/// of 100,000 digits) are out of range or not whole; text that is no number says so. The text is
/// handed on without leading zeros, which CLI11 would read as octal ("010" is 10 here, not 8).
CLI::Validator WholeNumber(long long min, long long max) {
  const std::string range = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        long long value = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        const bool digits = !text.empty() && ptr == end;  // a '-' and decimal digits, maybe too many
        if (digits && ec == std::errc() && value >= min && value <= max) {
          text = std::to_string(value);
          return "";
        }
        if (digits) return Shown(text) + " is out of range (expected " + range + ")";
        double number = 0;
        std::errc numberError{};
        if (!ParsesAsNumber(text, number, numberError)) return Shown(text) + " is not a number";
        if (std::isnan(number) || std::isinf(number)) return Shown(text) + " is not a finite number";
        if (numberError == std::errc() && number >= static_cast<double>(min) && number <= static_cast<double>(max))
          return Shown(text) + " is not a whole number (expected " + range + ")";  // 1.5, 1e3
        return Shown(text) + " is out of range (expected " + range + ")";
      },
      range);
}

/// A finite number from `min` to `max` in decimal notation; nan and inf are refused.
CLI::Validator FiniteNumber(double min, double max) {
  auto format = [](double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  const std::string range = "a number from " + format(min) + " to " + format(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        double value = 0;
        std::errc error{};
        if (!ParsesAsNumber(text, value, error)) return Shown(text) + " is not a number";
        if (std::isnan(value) || std::isinf(value)) return Shown(text) + " is not a finite number";
        if (error != std::errc() || value < min || value > max)
          return Shown(text) + " is out of range (expected " + range + ")";
        return "";
      },
      range);
}

/// Any text but the empty one ("" would silently mean "no file").
CLI::Validator NotEmpty() {
  return CLI::Validator(
      [](std::string& text) -> std::string { return text.empty() ? "expected a path, not an empty one" : ""; },
      "not empty");
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
  CLI::App app{"Brawl Isle: a 3D arena brawler. Grab a weapon, be the last one standing.", "brawl-isle"};
  app.set_version_flag("--version", std::string("brawl-isle ") + kBrawlIsleVersion);
  app.add_flag("--headless", out.headless, "No window, GL or audio device; fixed frames of 1/60 s, as fast as it can");
  app.add_option("--seed", out.seed, "Seed of the random service (a whole number from 0 to 4294967295)")
      ->transform(WholeNumber(0, kMaxSeed));
  app.add_option("--data-dir", out.dataDir, "Where the save store lives")->check(NotEmpty());
  app.add_option("--content", out.contentDir, "The content folder to load")->check(CLI::ExistingDirectory);
  app.add_option("--level", out.level, "Start at level N (writes the stored level)")
      ->transform(WholeNumber(1, 1000000));
  app.add_flag("--autoplay", out.autoplay, "Press the buttons a player would and steer the player's fighter");
  app.add_option("--games", out.games, "Play N games, then quit")->transform(WholeNumber(1, 1000000));
  app.add_option("--time-limit", out.timeLimit, "End a game still running after S seconds of game clock (default 600)")
      ->check(FiniteNumber(0.1, 1e7));
  app.add_option("--seconds", out.seconds, "Quit after S seconds of game clock")->check(FiniteNumber(0.0, 1e7));
  app.add_option("--screenshot", out.screenshot, "With --seconds, save a PNG of the last frame");
  app.add_flag("--check-content", out.checkContent, "Validate all content files, print problems, exit 1 on any");
  app.add_option("--scene", out.scene,
                 "The scene to load, by resource path (default Scenes/Game; "
                 "Scenes/Showcase is the engine showcase)");
  app.add_option("--render-scale", out.renderScale,
                 "Draw the 3D scene at S times the window's resolution, 0.25 to 1 (the UI stays sharp); "
                 "remembered for later runs")
      ->check(FiniteNumber(static_cast<double>(engine::kMinRenderScale), 1.0));
  app.add_option("--trace", out.trace, "Write the game's event log as JSON lines to FILE (- for standard output)")
      ->check(NotEmpty());
  app.add_flag("--verbose", out.verbose, "Also log the start-up details and timings (debug level)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << app.version() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    // One line, whatever CLI11 would have printed.
    std::string message = e.what();
    for (char& c : message)
      if (c == '\n') c = ' ';
    std::cerr << "brawl-isle: " << message << " (see --help)\n";
    return 2;
  }
  if (out.screenshot && !out.seconds) {
    std::cerr << "brawl-isle: --screenshot needs --seconds (the screenshot is of the last frame)\n";
    return 2;
  }
  return std::nullopt;
}
