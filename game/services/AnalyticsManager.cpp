/*
 * GameStarted and GameFinished flatten their arguments into one space-separated line; Report,
 * which AdsManager calls directly, logs it and appends it to a list that only grows.
 */
#include "game/services/AnalyticsManager.h"

#include <spdlog/spdlog.h>

namespace Vandrel::GameUtils {

ENGINE_REFLECT(AnalyticsManager) {}

void AnalyticsManager::GameStarted(int level) { Report("GameStarted " + std::to_string(level)); }

void AnalyticsManager::GameFinished(bool levelComplete, int score) {
  Report(std::string("GameFinished ") + (levelComplete ? "true " : "false ") + std::to_string(score));
}

void AnalyticsManager::Report(const std::string& event) {
  _reports.push_back(event);
  spdlog::debug("[Analytics] {}", event);
}

}  // namespace Vandrel::GameUtils
