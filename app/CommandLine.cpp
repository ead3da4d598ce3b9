#include "app/CommandLine.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "app/Version.h"
#include "engine/render/RenderScale.h"

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
  CLI::App app{"Brawl Isle: a 3D arena brawler. Grab a weapon, be the last one standing.", "brawl-isle"};
  app.set_version_flag("--version", std::string("brawl-isle ") + kBrawlIsleVersion);
  app.add_flag("--headless", out.headless, "No window, GL or audio device; fixed frames of 1/60 s, as fast as it can");
  app.add_option("--seed", out.seed, "Seed of the random service (a whole number)");
  app.add_option("--data-dir", out.dataDir, "Where the save store lives");
  app.add_option("--content", out.contentDir, "The content folder to load")->check(CLI::ExistingDirectory);
  app.add_option("--level", out.level, "Start at level N (writes the stored level)")->check(CLI::Range(1, 1000000));
  app.add_flag("--autoplay", out.autoplay, "Press the buttons a player would and steer the player's fighter");
  app.add_option("--games", out.games, "Play N games, then quit")->check(CLI::Range(1, 1000000));
  app.add_option("--time-limit", out.timeLimit, "End a game still running after S seconds of game clock (default 600)")
      ->check(CLI::Range(0.1, 1e7));
  app.add_option("--seconds", out.seconds, "Quit after S seconds of game clock")->check(CLI::Range(0.0, 1e7));
  app.add_option("--screenshot", out.screenshot, "With --seconds, save a PNG of the last frame");
  app.add_flag("--check-content", out.checkContent, "Validate all content files, print problems, exit 1 on any");
  app.add_option("--scene", out.scene,
                 "The scene to load, by resource path (default Scenes/Game; "
                 "Scenes/Showcase is the engine showcase)");
  app.add_option("--render-scale", out.renderScale,
                 "Draw the 3D scene at S times the window's resolution, 0.25 to 1 (the UI stays sharp); "
                 "remembered for later runs")
      ->check(CLI::Range(static_cast<double>(engine::kMinRenderScale), 1.0));
  app.add_option("--trace", out.trace, "Write the game's event log as JSON lines to FILE (- for standard output)");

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
