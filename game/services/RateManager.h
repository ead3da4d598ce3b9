#pragma once
// RateManager: the publisher's rating prompt. Nothing in this build asks for a rating; the service
// keeps the one thing the ads manager reads, whether the prompt is on screen, so that no
// interstitial ever lands on top of it.

#include "game/core/BaseManager.h"

namespace Vandrel::GameUtils {

class RateManager : public BaseManager {
  ENGINE_COMPONENT(RateManager, BaseManager)

 public:
  bool IsShow() const { return _isShow; }
  void Show() { _isShow = true; }
  void Hide() { _isShow = false; }

 private:
  bool _isShow = false;
};

/// MmpManager: the attribution service. This build has none; Init() records that it was started.
class MmpManager : public BaseManager {
  ENGINE_COMPONENT(MmpManager, BaseManager)

 public:
  void Init() { _initialised = true; }
  bool initialised() const { return _initialised; }

 private:
  bool _initialised = false;
};

}  // namespace Vandrel::GameUtils
