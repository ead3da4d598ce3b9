// content_fuzzer: libFuzzer target for the content loader — templates, scenes, animation clips and
// controllers, meshes, and every way they refer to each other.
//
// Each input is a content bundle (ContentBundle.h). Its files are written into a fresh content
// folder and checked the way --check-content checks a folder (Resources::CheckAll with the start
// scene required and every whole-content check), so every kind the game loads is loaded, nested and
// cross-checked. Besides the sanitizers (address, undefined behaviour, leaks) and libFuzzer's own
// time and memory limits, two things must hold for every input:
// - every error is one line of bounded length naming a file;
// - nothing outside the content folder is loaded: beside the folder lies a template whose root has
//   a name no input holds, reachable only by a link that leads outside; if it ever loads, the
//   loader has let a link escape.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <spdlog/spdlog.h>

#include "app/ShowcaseComponents.h"
#include "engine/EngineTypes.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "fuzz/ContentBundle.h"
#include "game/core/GameTypes.h"

namespace fs = std::filesystem;

namespace {

// The root name of the template outside the content folder. An input that holds it could name a
// template of its own so; such inputs are not held to the escape check.
constexpr std::string_view kOutsideName = "OutsideTheContentFolder";
constexpr size_t kMaxErrorBytes = 2048;

fs::path workFolder;

void RemoveWorkFolder() {
  std::error_code ec;
  fs::remove_all(workFolder, ec);
}

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "content_fuzzer: %s\n", what.c_str());
  std::abort();
}

bool HasObjectNamed(const engine::GameObject& object, std::string_view name) {
  if (object.name() == name) return true;
  for (const auto& child : object.children())
    if (HasObjectNamed(*child, name)) return true;
  return false;
}

void Check(const fs::path& content, bool escapeCheck) {
  engine::Resources resources(content);
  engine::ContentCheckOptions options;
  options.requiredScenes = {"Scenes/Game"};
  for (const engine::ContentError& e : resources.CheckAll(options)) {
    const std::string line = e.what();
    if (line.size() > kMaxErrorBytes) Fault("an error line of " + std::to_string(line.size()) + " bytes");
    if (line.find('\n') != std::string::npos) Fault("an error of more than one line: " + line);
    if (e.file.empty()) Fault("an error naming no file: " + line);
  }
  if (escapeCheck)
    for (const auto& [file, root] : resources.LoadedTrees())
      if (HasObjectNamed(*root, kOutsideName)) Fault("loaded a template from outside the content folder via " + file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  spdlog::set_level(spdlog::level::off);
  engine::RegisterEngineTypes();
  RegisterGameTypes();
  RegisterShowcaseTypes();

  // One work folder per process (libFuzzer's -fork and -jobs run several), in memory when possible.
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  workFolder = base / ("brawl-content-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(workFolder);
  fs::create_directories(workFolder / "outside");
  std::ofstream(workFolder / "outside" / "Outside.json")
      << R"({"kind": "Template", "root": {"name": ")" << kOutsideName << R"("}})";
  std::atexit(RemoveWorkFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  fs::path content = workFolder / "content";
  std::error_code ec;
  fs::remove_all(content, ec);
  fs::create_directories(content);
  brawlfuzz::WriteFiles(brawlfuzz::ParseBundle(input), content);

  Check(content, input.find(kOutsideName) == std::string_view::npos);
  return 0;
}
