/*
 * Installs one console logger and lets each capture listen by adding its own sink to that logger
 * for as long as it lives.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {

namespace {
// Also serves as the flag that initialisation has happened.
std::shared_ptr<spdlog::sinks::sink> consoleSink;
}

void log::Initialise() {
  if (consoleSink) return;
  consoleSink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  consoleSink->set_pattern("%^[%l]%$ %v");
  auto logger = std::make_shared<spdlog::logger>("brawl-isle", consoleSink);
  logger->set_level(spdlog::level::trace);
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
}

void log::SetConsoleLevel(spdlog::level::level_enum level) {
  // Makes sure the sink exists. The level is set on the sink, not the logger, so captures still
  // receive lines the console hides.
  Initialise();
  consoleSink->set_level(level);
}

class LogCapture::Sink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<Line> lines;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The payload is only a view of the message, so the text is copied to outlive the call.
    lines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
  log::Initialise();
  spdlog::default_logger()->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
  auto& sinks = spdlog::default_logger()->sinks();
  // Cast to the list's element type for comparison; only this capture's sink is removed.
  std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(sink_));
}

std::vector<LogCapture::Line> LogCapture::lines() const { return sink_->lines; }

int LogCapture::Count(const std::string& text) const {
  int n = 0;
  // Adds one per matching line, however often the text occurs in it.
  for (auto& line : sink_->lines) n += line.message.find(text) != std::string::npos;
  return n;
}

void LogCapture::Clear() { sink_->lines.clear(); }

}  // namespace engine
