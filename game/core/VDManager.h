#pragma once
// VDManager: the root of the publisher's service library. The first instance becomes
// VDManager::instance and lives as long as the process; a later one destroys its own object at once.
// It finds its sub-services among its own children when it is created (inactive ones included), and
// pairs the start and end reports of a game: a finish without a start, or a second start before a
// finish, is ignored.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/VDConfig.h"

namespace Vandrel::GameUtils {

class VDDataManager;
class SoundManager;
class VibrationManager;
class I18nManager;
class AnalyticsManager;
class AdsManager;
class GdprManager;
class RateManager;
class MmpManager;

class VDManager : public engine::Component {
  ENGINE_COMPONENT(VDManager, engine::Component)

 public:
  static engine::Handle<VDManager> instance;
  static inline const char* PLAYER_LAUNCH_COUNT = "VD_PLAYER_LAUNCH_COUNT";
  static inline const char* PLAYER_GAME_COUNT = "VD_PLAYER_GAME_COUNT";

  VDConfig vdConfig;
  bool HasGameStarted = false;

  VDDataManager* dataManager() const;
  SoundManager* soundManager() const;
  VibrationManager* vibrationManager() const;
  I18nManager* i18nManager() const;
  AnalyticsManager* analyticsManager() const;
  AdsManager* adsManager() const;
  GdprManager* gdprManager() const;
  RateManager* rateManager() const;
  MmpManager* mmpManager() const;

  /// Marks a game as started and reports it with the level (ignored while one is marked started).
  void OnGameStarted(int level);
  /// Reports the end of the started game (ignored when none is marked started).
  void OnGameFinished(bool levelComplete, int score);

 protected:
  void Awake() override;

 private:
  engine::Handle<VDDataManager> _dataManager;
  engine::Handle<SoundManager> _soundManager;
  engine::Handle<VibrationManager> _vibrationManager;
  engine::Handle<I18nManager> _i18nManager;
  engine::Handle<AnalyticsManager> _analyticsManager;
  engine::Handle<AdsManager> _adsManager;
  engine::Handle<GdprManager> _gdprManager;
  engine::Handle<RateManager> _rateManager;
  engine::Handle<MmpManager> _mmpManager;
};

}  // namespace Vandrel::GameUtils
