#pragma once
// UrlOpener: opens a web address in the device's browser (the privacy-policy page).
//
// Only https addresses are opened: "https://" followed by a host and no spaces, quotes or control
// characters. Anything else (http, file:, javascript:, a bare path, an address with a newline) is
// refused with a log line and nothing runs. On the desktop the address goes to xdg-open, started
// with posix_spawnp and the address as its only argument — no shell ever sees it, so nothing in it
// can be read as a command. The child is reaped on a detached thread, so the game never waits for
// the browser.

#include <string>

namespace engine {

class UrlOpener {
 public:
  /// Whether `url` is an address this opener accepts.
  static bool IsAcceptedUrl(const std::string& url);
  /// Opens `url` with `program` (xdg-open unless a test names another) when it is accepted.
  /// Returns true when the program was started.
  static bool Open(const std::string& url, const std::string& program = "xdg-open");
};

}  // namespace engine
