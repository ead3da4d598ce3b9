#pragma once
// ContentChecks: checks of the content as a whole, which Resources::CheckAll runs (in the order
// they were registered) once every file has loaded.
//
// Some mistakes are in no single file: a clip that names a bone the skeleton playing it lacks is a
// valid clip and a valid template on their own. Modules register such checks with their types
// (engine/anim registers the clip and skeleton check in RegisterAnimationTypes); a check reads what
// the Resources loaded (LoadedTrees, LoadedAssets) and adds a ContentError for each problem, naming
// the file and pointer to fix.

#include <functional>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"

namespace engine {

class Resources;

class ContentChecks {
 public:
  struct Check {
    std::string name;
    std::function<void(const Resources&, std::vector<ContentError>& problems)> run;
  };
  /// Registers (or replaces, by name) a check.
  static void Register(std::string name, std::function<void(const Resources&, std::vector<ContentError>&)> run);
  static const std::vector<Check>& All();
};

}  // namespace engine
