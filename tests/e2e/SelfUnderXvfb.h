#pragma once
// A window test's two halves in one program: run from ctest, the test starts this same program
// again under a virtual X display (xvfb-run, a portrait 1080 x 2340 screen) with `childVariable`
// set; the child sees the variable and plays the window part. The parent expects the child's one
// test to pass and shows the child's output when it does not. Without xvfb-run the test is skipped.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace test_support {

inline void RunSelfUnderXvfb(const char* childVariable, const std::string& gtestFilter) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (Debian packages xvfb and xauth): no window to test in";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = std::string("env ") + childVariable + "=1 xvfb-run -a -s '-screen 0 1080x2340x24' '" +
                              self + "' --gtest_filter=" + gtestFilter + " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace test_support
