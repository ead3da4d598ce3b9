/*
 * Runs the build in two passes over a folder of recipes. The first finds, sorts and parses them
 * all, gathering problems in one list; a single entry there ends the run before the output folder
 * is touched. The second renders and writes one clip at a time and stops at the first failure.
 * Each recipe carries its own name and folder between the passes, and output paths are built from
 * those.
 */
#include "tools/synth/SynthTool.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "tools/synth/ClipRenderer.h"
#include "tools/synth/OggFile.h"
#include "tools/synth/RecipeParser.h"
#include "tools/synth/WavFile.h"

namespace synth {

namespace fs = std::filesystem;

std::vector<fs::path> SynthTool::FindRecipes(const fs::path& recipesDir) {
  std::vector<fs::path> found;
  std::error_code ec;
  // With ec passed, a folder that cannot be opened yields no entries instead of throwing.
  for (const auto& folder : fs::directory_iterator(recipesDir, ec)) {
    if (!folder.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(folder.path(), ec)) {
      if (file.is_regular_file() && file.path().extension() == ".json") found.push_back(file.path());
    }
  }
  // Directory order is unspecified; sorting keeps the build order and the error list the same from
  // run to run.
  std::sort(found.begin(), found.end());
  return found;
}

int SynthTool::Run(const fs::path& recipesDir, const fs::path& outDir, std::ostream& info, std::ostream& errors) {
  const auto started = std::chrono::steady_clock::now();
  if (!fs::is_directory(recipesDir)) {
    errors << recipesDir.string() << ": not a folder of recipes\n";
    return 1;
  }
  const std::vector<fs::path> files = FindRecipes(recipesDir);
  if (files.empty()) {
    errors << recipesDir.string() << ": no recipes found (expected <Folder>/<Name>.json)\n";
    return 1;
  }

  std::vector<RecipeError> problems;
  std::vector<Recipe> recipes;
  std::set<std::string> names;
  for (const fs::path& file : files) {
    if (auto recipe = RecipeParser::ParseFile(file, problems)) {
      // The game looks clips up by name alone, so a name may appear in one folder only.
      if (!names.insert(recipe->name).second) {
        // Files come in path order, so with Effects/Hit.json and Musics/Hit.json the error lands
        // on the Musics one. The recipe is still stored below but never rendered, because any
        // problem stops the run first.
        problems.push_back({file.string(), "", "another folder already has a clip named \"" + recipe->name + "\""});
      }
      recipes.push_back(std::move(*recipe));
    }
  }
  if (!problems.empty()) {
    for (const RecipeError& e : problems) errors << e.ToString() << "\n";
    errors << problems.size() << " recipe error(s); no sound written\n";
    return 1;
  }

  double totalSeconds = 0;
  for (const Recipe& recipe : recipes) {
    std::string error;
    std::vector<float> samples = ClipRenderer::Render(recipe, error);
    const fs::path source = recipesDir / recipe.folder / (recipe.name + ".json");
    // An empty result is taken as failure, with the reason in error.
    if (samples.empty()) {
      errors << source.string() << ": " << error << "\n";
      return 1;
    }
    const fs::path folder = outDir / "Sounds" / recipe.folder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
      errors << folder.string() << ": cannot create folder: " << ec.message() << "\n";
      return 1;
    }
    const bool written = recipe.format == ClipFormat::Ogg
                             ? OggFile::Write(folder / recipe.FileName(), samples, kSampleRate, recipe.seed, error)
                             : WavFile::Write(folder / recipe.FileName(), samples, kSampleRate, error);
    if (!written) {
      errors << error << "\n";
      return 1;
    }
    // A clip that changed format leaves its old file behind, which the game would find first.
    fs::remove(folder / (recipe.name + (recipe.format == ClipFormat::Ogg ? ".wav" : ".ogg")), ec);
    // Clips are mono, so sample count over rate is the length in seconds.
    totalSeconds += static_cast<double>(samples.size()) / kSampleRate;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  info << "brawl-synth: " << recipes.size() << " clips, " << totalSeconds << " s of sound, in " << ms << " ms\n";
  return 0;
}

}  // namespace synth
