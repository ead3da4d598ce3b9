// The main of every test executable: GoogleTest with the process-state guard installed, so each
// test starts from the same process-wide state (ProcessStateGuard.h).

#include <gtest/gtest.h>

#include "tests/support/ProcessStateGuard.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  test_support::RegisterEngineProcessState();
  test_support::InstallProcessStateGuard();
  return RUN_ALL_TESTS();
}
