#pragma once
// Logging: everything goes through spdlog's default logger, named "brawl-isle".
//
// The game's own log lines (for example "[SOUNDMANAGER] EFFECT NOT FOUND Boom") are written exactly
// as given. Tests read them through a LogCapture, which collects every line logged while it lives.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace engine {

namespace log {
/// Installs the game's default logger (console, stderr) once; safe to call repeatedly.
void Initialise();
/// Quiet console output below `level` (tests keep warnings and errors only).
void SetConsoleLevel(spdlog::level::level_enum level);
}  // namespace log

/// Collects the log lines written while it lives (messages only, without time stamps).
class LogCapture {
 public:
  struct Line {
    spdlog::level::level_enum level;
    std::string message;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines() const;
  /// How many lines contain `text`.
  int Count(const std::string& text) const;
  bool Contains(const std::string& text) const { return Count(text) > 0; }
  void Clear();

  class Sink;

 private:
  std::shared_ptr<Sink> sink_;
};

}  // namespace engine
