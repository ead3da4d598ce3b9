/*
 * Holds the process-wide list of named content checks, created on first use, and hands it out by
 * reference.
 */
#include "engine/content/ContentChecks.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<ContentChecks::Check>& Registered() {
  static std::vector<ContentChecks::Check> checks;
  return checks;
}
}  // namespace

void ContentChecks::Register(std::string name, std::function<void(const Resources&, std::vector<ContentError>&)> run) {
  auto& checks = Registered();
  // A repeated name swaps the function in place, so the check keeps its original position in the
  // running order.
  auto it = std::find_if(checks.begin(), checks.end(), [&](const Check& c) { return c.name == name; });
  if (it != checks.end())
    it->run = std::move(run);
  else
    checks.push_back({std::move(name), std::move(run)});
}

const std::vector<ContentChecks::Check>& ContentChecks::All() { return Registered(); }

}  // namespace engine
