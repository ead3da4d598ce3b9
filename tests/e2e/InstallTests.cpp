// [E2E][Install] cmake --install of this build into a fresh prefix: the game runs from there,
// headless, finding its content from where its executable is, and the prefix has a valid launcher
// with its icon.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "RunProgram.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

/// The key=value lines of a desktop entry.
std::map<std::string, std::string> DesktopEntry(const fs::path& file) {
  std::map<std::string, std::string> entry;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) entry[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return entry;
}

TEST(InstallTest, AnInstalledPrefixRunsHeadlessAndHasALauncherWithItsIcon) {
  const fs::path scratch = fs::temp_directory_path() / ("brawl-e2e-install-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  const fs::path prefix = scratch / "prefix";
  const ProgramResult install = RunShell(ShellQuote(BRAWL_CMAKE_COMMAND) + " --install " + ShellQuote(BRAWL_BUILD_DIR) +
                                         " --prefix " + ShellQuote(prefix.string()));
  ASSERT_EQ(install.exitCode, 0) << install.output;

  // The game, run from a folder that has nothing of the build: its content comes with it.
  const fs::path game = prefix / "bin/brawl-isle";
  const std::string fromElsewhere = "cd / && ";
  const ProgramResult run =
      RunShell(fromElsewhere +
               GameCommand({"--headless", "--seconds", "1", "--data-dir", (scratch / "data").string()}, game.string()));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const ProgramResult check = RunShell(fromElsewhere + GameCommand({"--check-content"}, game.string()));
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_THAT(check.output, HasSubstr("content OK: " + (prefix / "share/brawl-isle/content").string()));
  EXPECT_TRUE(fs::exists(prefix / "share/brawl-isle/content/Fonts/Default.font"));
  EXPECT_FALSE(fs::exists(prefix / "share/brawl-isle/content/Sounds/recipes")) << "build inputs stay behind";

  // The launcher names the installed executable and icon.
  const fs::path desktop = prefix / "share/applications/brawl-isle.desktop";
  ASSERT_TRUE(fs::exists(desktop));
  const auto entry = DesktopEntry(desktop);
  EXPECT_EQ(entry.count("Name") ? entry.at("Name") : "", "Brawl Isle");
  EXPECT_EQ(entry.count("Exec") ? entry.at("Exec") : "", game.string());
  const fs::path icon = prefix / "share/icons/hicolor/256x256/apps/brawl-isle.png";
  EXPECT_EQ(entry.count("Icon") ? entry.at("Icon") : "", icon.string());
  EXPECT_EQ(::access(game.c_str(), X_OK), 0);
  if (std::system("command -v desktop-file-validate > /dev/null 2>&1") == 0) {
    const ProgramResult valid = RunShell("desktop-file-validate " + ShellQuote(desktop.string()));
    EXPECT_EQ(valid.exitCode, 0) << valid.output;
    EXPECT_EQ(valid.output, "") << "warnings count too";
  }

  // The icon: 256 x 256 with transparency, clear corners and an opaque middle.
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(icon.c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr) << icon;
  EXPECT_EQ(width, 256);
  EXPECT_EQ(height, 256);
  EXPECT_EQ(channels, 4);
  auto alpha = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(width - 1, height - 1), 0);
  EXPECT_EQ(alpha(width / 2, height / 2), 255);
  stbi_image_free(pixels);
  fs::remove_all(scratch);
}

}  // namespace
