#pragma once
// A window test's two halves in one program: run from ctest, the test starts this same program
// again under a virtual X display (xvfb-run, a portrait 1080 x 2340 screen) with `childVariable`
// set; the child sees the variable and plays the window part. The parent expects the child's one
// test to pass and shows the child's output when it does not. Without xvfb-run the test is skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/RunProgram.h"

namespace test_support {

inline void RunSelfUnderXvfb(const char* childVariable, const std::string& gtestFilter) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (Debian packages xvfb and xauth): no window to test in";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const ProgramResult child =
      RunShell(std::string("env ") + childVariable + "=1 xvfb-run -a -s '-screen 0 1080x2340x24' " + ShellQuote(self) +
               " --gtest_filter=" + gtestFilter);
  EXPECT_EQ(child.exitCode, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

}  // namespace test_support
