#pragma once
// ContentBundle: a whole small content folder in one piece of text, the fuzzer's input format.
//
// A header line starts each file, with the file's path inside the content folder:
//   @@ Characters/Fighter.json
//   {"kind": "Template", "root": {"name": "Fighter", "children": [{"template": "Parts/Arm"}]}}
//   @@ Parts/Arm.json
//   {"kind": "Template", "root": {"name": "Arm"}}
// "@@ <file> -> <target>" makes <file> a symbolic link to <target> (any text: the loader must refuse
// every link that leads outside the folder). Text before the first header is "Scenes/Game.json", the
// scene the game starts with. A file's text ends at the next header line or at the end.
//
// Writing a bundle never touches anything outside its folder: paths must be valid resource paths
// with an extension, no file is written through a link, and a path already used is skipped.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brawlfuzz {

struct BundleFile {
  std::string path;        // inside the content folder, e.g. "Anims/Idle.json"
  std::string text;        // the file's bytes (regular files)
  std::string linkTarget;  // non-empty: the file is a symbolic link to this
};

/// Splits a bundle into its files (at most `maxFiles`; the rest are dropped).
std::vector<BundleFile> ParseBundle(std::string_view bundle, size_t maxFiles = 32);
/// The bundle text of `files` (ParseBundle gives them back, each text ending with a newline).
std::string WriteBundle(const std::vector<BundleFile>& files);
/// Writes the files under `folder` (which must exist and be empty), skipping any that cannot be
/// written safely. Returns how many were written.
size_t WriteFiles(const std::vector<BundleFile>& files, const std::filesystem::path& folder);

}  // namespace brawlfuzz
