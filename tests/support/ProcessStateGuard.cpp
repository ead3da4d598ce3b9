#include "tests/support/ProcessStateGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace test_support {

namespace {

struct Entry {
  std::string name;
  SaveState save;
};

std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

class ProcessStateGuard final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { snapshot_.emplace(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!snapshot_) return;
    // Still inside the test (GoogleTest reports a test's end before the default printer does), so
    // a failure added here counts against the test that left the state behind.
    for (const std::string& problem : snapshot_->Restore()) ADD_FAILURE() << "process state " << problem;
    snapshot_.reset();
  }

 private:
  std::optional<ProcessStateSnapshot> snapshot_;
};

}  // namespace

void RegisterProcessState(std::string name, SaveState save) {
  Registry().push_back({std::move(name), std::move(save)});
}

ProcessStateSnapshot::ProcessStateSnapshot() {
  restores_.reserve(Registry().size());
  for (const Entry& entry : Registry()) restores_.emplace_back(entry.name, entry.save());
}

std::vector<std::string> ProcessStateSnapshot::Restore() {
  std::vector<std::string> problems;
  for (auto it = restores_.rbegin(); it != restores_.rend(); ++it) {
    const std::string problem = it->second();
    if (!problem.empty()) problems.push_back(it->first + ": " + problem);
  }
  restores_.clear();
  return problems;
}

void InstallProcessStateGuard() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateGuard());  // GoogleTest owns it
}

}  // namespace test_support
