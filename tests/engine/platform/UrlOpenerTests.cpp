// [Platform][Url] The browser opener: only https addresses, handed to the program as one argument
// without a shell.

#include "engine/platform/UrlOpener.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Checks which addresses the opener accepts and how an accepted one reaches the program that opens
// it. Refused addresses are tried on both IsAcceptedUrl and Open, so the filter has to hold in the
// call that starts the program too. The second test lets a small script stand in for the browser
// and reads back the arguments it received.
TEST(UrlOpenerTests, AcceptsOnlyPlainHttpsAddresses) {
  struct Case {
    const char* url;
    bool accepted;
  };
  for (Case c : {Case{"https://example.org/privacy", true}, Case{"https://a.b/p?q=1&r=2#x", true},
                 Case{"http://example.org", false}, Case{"file:///etc/passwd", false},
                 Case{"javascript:alert(1)", false}, Case{"https://", false}, Case{"https:///path", false},
                 Case{"https://example.org/a b", false}, Case{"https://example.org/\n--help", false},
                 Case{"https://x.org/$(touch pwned)'", false}, Case{"HTTPS://example.org", false}, Case{"", false}}) {
    EXPECT_EQ(engine::UrlOpener::IsAcceptedUrl(c.url), c.accepted) << c.url;
    if (!c.accepted) {
      EXPECT_FALSE(engine::UrlOpener::Open(c.url, "/bin/false")) << c.url;
    }
  }
}

TEST(UrlOpenerTests, TheAddressReachesTheProgramAsItsOnlyArgumentWithNoShell) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("brawl-url-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path script = dir / "opener", out = dir / "args";
  {
    std::ofstream s(script);
    // Puts each argument in brackets on a line of its own, so a split address would show up as
    // several lines.
    s << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << out.string() << "'\n";
  }
  fs::permissions(script, fs::perms::owner_all);
  // ';' and '&' would split the command under a shell; here they stay inside the one argument.
  const std::string url = "https://example.org/p;x=1&y=2";
  ASSERT_TRUE(engine::UrlOpener::Open(url, script.string()));
  std::string got;
  // Open may return before the script has written, so this polls for about two seconds at most.
  for (int i = 0; i < 200 && got.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    got = ss.str();
  }
  EXPECT_EQ(got, "[" + url + "]\n");
  EXPECT_FALSE(engine::UrlOpener::Open("https://example.org", (dir / "missing").string()));
  fs::remove_all(dir);
}
