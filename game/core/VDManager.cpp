/*
 * Ties the publisher services to one surviving manager and counts launches and games. Awake
 * settles which instance stays, then collects the sub-services and raises the launch count; the
 * accessors return null for a service that was not found. OnGameStarted and OnGameFinished share
 * HasGameStarted, which lets one report of each kind through per game.
 */
#include "game/core/VDManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/storage/Preferences.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/GdprManager.h"
#include "game/services/I18nManager.h"
#include "game/services/RateManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDDataManager.h"
#include "game/services/VibrationManager.h"

namespace Vandrel::GameUtils {

engine::Handle<VDManager> VDManager::instance;

ENGINE_REFLECT(VDManager) { t.Field("vdConfig", &VDManager::vdConfig); }

VDDataManager* VDManager::dataManager() const { return _dataManager.Get(); }
SoundManager* VDManager::soundManager() const { return _soundManager.Get(); }
VibrationManager* VDManager::vibrationManager() const { return _vibrationManager.Get(); }
I18nManager* VDManager::i18nManager() const { return _i18nManager.Get(); }
AnalyticsManager* VDManager::analyticsManager() const { return _analyticsManager.Get(); }
AdsManager* VDManager::adsManager() const { return _adsManager.Get(); }
GdprManager* VDManager::gdprManager() const { return _gdprManager.Get(); }
RateManager* VDManager::rateManager() const { return _rateManager.Get(); }
MmpManager* VDManager::mmpManager() const { return _mmpManager.Get(); }

// The text is passed as an argument, not as the format, so braces in it are printed as they are.
void VDConfig::LogWarning(const std::string& text) { spdlog::warn("[GameUtils][CONFIG]{}", text); }

void VDManager::Awake() {
  if (instance && instance.Get() != this) {
    engine::DestroyImmediate(&gameObject());  // only the first one lives
    // The duplicate has just been destroyed, so nothing of it may be touched after this; it also
    // leaves the launch count as it was.
    return;
  }
  instance = this;
  engine::GameObject& self = gameObject();
  _dataManager = self.GetComponentInChildren<VDDataManager>(true);
  _soundManager = self.GetComponentInChildren<SoundManager>(true);
  _vibrationManager = self.GetComponentInChildren<VibrationManager>(true);
  _i18nManager = self.GetComponentInChildren<I18nManager>(true);
  _analyticsManager = self.GetComponentInChildren<AnalyticsManager>(true);
  _adsManager = self.GetComponentInChildren<AdsManager>(true);
  _gdprManager = self.GetComponentInChildren<GdprManager>(true);
  _rateManager = self.GetComponentInChildren<RateManager>(true);
  _mmpManager = self.GetComponentInChildren<MmpManager>(true);
  engine::KeyValueStore& store = engine::Preferences::Store();
  // On the first launch the missing key reads as 0 and 1 is stored.
  store.SetInt(PLAYER_LAUNCH_COUNT, store.GetInt(PLAYER_LAUNCH_COUNT, 0) + 1);
  spdlog::info("VDManager : Initialize !");
}

void VDManager::OnGameStarted(int level) {
  if (HasGameStarted) return;
  HasGameStarted = true;
  // Analytics is optional: without it the game is still counted below.
  if (AnalyticsManager* analytics = analyticsManager()) analytics->GameStarted(level);
  engine::KeyValueStore& store = engine::Preferences::Store();
  store.SetInt(PLAYER_GAME_COUNT, store.GetInt(PLAYER_GAME_COUNT, 0) + 1);
}

void VDManager::OnGameFinished(bool levelComplete, int score) {
  if (!HasGameStarted) return;
  // Cleared even when there is no analytics service, so the next start is accepted.
  HasGameStarted = false;
  if (AnalyticsManager* analytics = analyticsManager()) analytics->GameFinished(levelComplete, score);
}

}  // namespace Vandrel::GameUtils
