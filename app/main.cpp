// brawl-isle: the game's executable. Parses the command line, sets up the engine (content, save
// store, random service, event log), loads the game scene and runs it in a window or headless.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "app/CommandLine.h"
#include "app/ContentCheck.h"
#include "app/RenderScaleSetting.h"
#include "app/ShowcaseComponents.h"
#include "app/WindowRunner.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/render/Font.h"
#include "engine/storage/Preferences.h"
#include "game/ai/AutoPilot.h"
#include "game/ai/AutoPlay.h"
#include "game/core/DataManager.h"
#include "game/core/GameTypes.h"
#include "game/core/VDBehaviour.h"
#include "game/services/AdsManager.h"

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t quitRequested = 0;
void OnSignal(int) { quitRequested = 1; }

/// The content folder found from the executable: beside it in a build tree (build/<preset>/content),
/// or in <prefix>/share/brawl-isle/content once installed to <prefix>/bin.
fs::path DefaultContentDir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0);
  const fs::path beside = exe.parent_path() / "content";
  const fs::path installed = exe.parent_path().parent_path() / "share" / "brawl-isle" / "content";
  if (!fs::is_directory(beside, ec) && fs::is_directory(installed, ec)) return installed;
  return beside;
}

/// Runs the scene with fixed 1/60 s frames until the time is up, the games asked for are over or a
/// signal asks to stop.
void RunHeadless(engine::Scene& scene, const CommandLine& options, const AutoPlay* driver) {
  constexpr float kFrame = 1.0f / 60.0f;
  while (!quitRequested) {
    if (options.seconds && scene.clock().timeAsDouble() + 1e-9 >= *options.seconds) break;
    if (driver && driver->finished()) break;
    scene.Tick(kFrame);
  }
}

/// With --autoplay or --games: the driver that presses the buttons (autoplay only), steers the
/// player's fighter (autoplay only), ends games that run too long and prints one line a game.
AutoPlay* AddAutoPlay(engine::Scene& scene, const CommandLine& options) {
  if (!options.autoplay && !options.games) return nullptr;
  engine::GameObject* object = scene.CreateGameObject("AutoPlay");
  AutoPlay* driver = object->AddComponent<AutoPlay>();
  driver->games = options.games.value_or(0);
  driver->drive = options.autoplay;
  if (options.timeLimit) driver->gameTimeLimit = static_cast<float>(*options.timeLimit);
  driver->onSummary = [](const std::string& line) { std::cout << line << std::endl; };
  if (options.autoplay) object->AddComponent<AutoPilot>();
  return driver;
}

}  // namespace

int main(int argc, char** argv) {
  const auto startTime = std::chrono::steady_clock::now();
  CommandLine options;
  if (auto exitCode = ParseCommandLine(argc, argv, options)) return *exitCode;
  const std::string& sceneName = options.scene;

  engine::log::Initialise();
  // A player sees warnings, errors and what they asked for; start-up details are at debug level.
  engine::log::SetConsoleLevel(options.verbose ? spdlog::level::debug : spdlog::level::info);
  engine::AudioDevice::ShowLibraryMessages(options.verbose);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  engine::RegisterEngineTypes();
  RegisterGameTypes();
  RegisterShowcaseTypes();

  fs::path contentDir = options.contentDir ? fs::path(*options.contentDir) : DefaultContentDir(argv[0]);
  if (!fs::is_directory(contentDir)) {
    std::cerr << "brawl-isle: no content folder at " << contentDir.string() << " (use --content DIR)\n";
    return 2;
  }
  engine::Resources resources(contentDir);
  resources.MakeCurrent();
  // Baked at build time (tools/fontbake); without it the font is baked when the first text needs it.
  engine::Font::UsePrebuiltDefault((contentDir / "Fonts" / "Default.font").string());
  if (options.checkContent) return RunContentCheck(resources, sceneName, std::cout);

  if (options.screenshot && options.headless) {
    std::cerr << "brawl-isle: --screenshot needs the window (leave out --headless)\n";
    return 2;
  }

  if (options.seed)
    engine::Random::InitState(*options.seed);
  else
    engine::Random::InitFromClock();

  fs::path dataDir = options.dataDir ? fs::path(*options.dataDir) : engine::KeyValueStore::DefaultDataDirectory();
  const fs::path storeFile = dataDir / engine::KeyValueStore::kFileName;
  engine::Preferences::Use(engine::KeyValueStore::Open(storeFile));
  const float renderScale = ResolveRenderScale(options.renderScale, engine::Preferences::Store());

  if (options.trace) {
    // The event log never overwrites the save store, nor SQLite's side files beside it.
    std::vector<fs::path> storeFiles = {storeFile};
    for (const char* side : {"-wal", "-shm", "-journal"}) storeFiles.push_back(storeFile.string() + side);
    if (!engine::Trace::Open(*options.trace, storeFiles)) {
      std::cerr << "brawl-isle: --trace: " << engine::Trace::error() << "\n";
      return 2;
    }
    engine::Trace::SetFailureHandler([] { quitRequested = 1; });  // a log with holes ends the run
  }

  // Nobody watches a headless or autoplayed game: its ads close by themselves when their countdown
  // ends.
  Vandrel::GameUtils::AdsManager::AUTO_CLOSE_ADS = options.headless || options.autoplay;

  // The window comes first: without a display the player learns it before anything loads.
  std::unique_ptr<GameWindow> window;
  if (!options.headless) {
    std::string error;
    engine::WindowOptions windowOptions;
    windowOptions.quietDisplayProbe = !options.verbose;
    window = OpenGameWindow(windowOptions, &error);
    if (!window) {
      std::cerr << "brawl-isle: cannot open the game window: " << error << "; use --headless to play without one\n";
      return 1;
    }
  }

  int exitCode = 0;
  {
    engine::Scene scene;
    engine::AudioSystem::Open(scene, options.headless ? engine::AudioMode::None : engine::AudioMode::Default);
    if (!resources.LoadScene(sceneName, scene)) {
      std::cerr << "brawl-isle: cannot load the scene " << sceneName << ": " << resources.lastError() << "\n";
      exitCode = 1;
    } else {
      if (options.level) {
        if (DataManager* data = VDBehaviour::DATAMANAGER.Get()) data->SetLevel(*options.level);
      }
      const AutoPlay* driver = AddAutoPlay(scene, options);
      if (options.headless) {
        RunHeadless(scene, options, driver);
      } else {
        WindowRunOptions run;
        run.seconds = options.seconds;
        run.screenshot = options.screenshot;
        run.stopRequested = &quitRequested;
        run.startTime = startTime;
        run.renderScale = renderScale;
        if (driver) run.finished = [driver] { return driver->finished(); };
        exitCode = RunInWindow(scene, *window, run);
      }
      scene.Quit();
      window.reset();
    }
  }
  if (options.trace && !engine::Trace::Close()) {
    std::cerr << "brawl-isle: --trace: " << engine::Trace::error() << "\n";
    if (exitCode == 0) exitCode = 1;
  }
  return exitCode;
}
