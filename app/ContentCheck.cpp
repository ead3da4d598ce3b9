/*
 * Hands the skipped folders and the start scene to CheckAll, then prints what it finds; only an
 * empty problem list gives exit code 0.
 */
#include "app/ContentCheck.h"

const std::vector<std::string> kBuildInputFolders = {"Sounds/recipes"};

int RunContentCheck(engine::Resources& resources, const std::string& startScene, std::ostream& out) {
  engine::ContentCheckOptions options;
  options.skipFolders = kBuildInputFolders;
  options.requiredScenes = {startScene};
  auto problems = resources.CheckAll(options);
  for (const auto& problem : problems) out << problem.what() << "\n";
  if (problems.empty()) {
    out << "content OK: " << resources.root().string() << "\n";
    return 0;
  }
  out << problems.size() << " problem(s) in " << resources.root().string() << "\n";
  return 1;
}
