#pragma once
// SynthTool: the whole build step: every recipe under a folder in, every clip out.
//
// Recipes live at <recipes>/<Folder>/<Name>.json (Folder is "Effects" or "Musics"); each one becomes
// <out>/Sounds/<Folder>/<Name>.wav, or <Name>.ogg for a recipe with "format": "ogg" (the file of
// the other format, left by an earlier build, is removed). All recipes are parsed first and every error is listed;
// nothing is written unless every recipe is valid, so a build never ships half a sound set.

#include <filesystem>
#include <ostream>
#include <vector>

namespace synth {

class SynthTool {
 public:
  /// The recipe files found under `recipesDir` (one folder level deep), sorted by path.
  static std::vector<std::filesystem::path> FindRecipes(const std::filesystem::path& recipesDir);

  /// Parses, renders and writes every clip. Errors go to `errors` one per line ("file: /pointer:
  /// problem"); a summary goes to `info`. Returns the process exit code: 0 on success, 1 on any error.
  static int Run(const std::filesystem::path& recipesDir, const std::filesystem::path& outDir, std::ostream& info,
                 std::ostream& errors);
};

}  // namespace synth
