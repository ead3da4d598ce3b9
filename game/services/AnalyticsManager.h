#pragma once
// AnalyticsManager: the publisher's analytics reports. This build has no analytics transport: the
// reports go to the debug log and are counted, so tests can see what would have been sent.

#include <string>
#include <vector>

#include "game/core/BaseManager.h"

namespace Vandrel::GameUtils {

class AnalyticsManager : public BaseManager {
  ENGINE_COMPONENT(AnalyticsManager, BaseManager)

 public:
  void GameStarted(int level);
  void GameFinished(bool levelComplete, int score);
  /// Fire-and-forget reports of other kinds ("InterstitialShow", ...).
  void Report(const std::string& event);

  /// Every report so far, e.g. "GameStarted 3", "GameFinished true 4".
  const std::vector<std::string>& reports() const { return _reports; }

 private:
  std::vector<std::string> _reports;
};

}  // namespace Vandrel::GameUtils
