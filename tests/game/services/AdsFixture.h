#pragma once
// A publisher root with the ads manager on the simulated network, built from a small content
// folder: settings store, sound catalogue with a music clip, sound manager, analytics, rating prompt,
// consent dialog, the ads manager and its overlay. Time runs in 1/60 s frames.

#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Trace.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/GdprManager.h"
#include "game/services/RateManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDDataManager.h"
#include "tests/game/core/GameFixture.h"

struct AdsFixture : GameFixture {
  nlohmann::json config = {{"AndroidInterstitial", "inter-1"},
                           {"AndroidRewarded", "reward-1"},
                           {"AndroidBanner", "banner-1"},
                           {"InterstitialInterval", 30},
                           {"SdkKey", std::string(86, 'Q')},
                           {"DataPrivacyUrl", "https://example.org/privacy"},
                           {"AdInitSeconds", 0.1},
                           {"AdLoadSeconds", 0.5},
                           {"AdFillProbability", 1},
                           {"AdCountdownSeconds", 5}};

  bool LoadAds() {
    WriteClip("Music");
    fs::create_directories(root / "Sounds/Musics");
    fs::rename(root / "Sounds/Effects/Music.wav", root / "Sounds/Musics/Music.wav");
    nlohmann::json sceneJson = {
        {"kind", "Scene"},
        {"objects",
         {{{"name", "VDManager"},
           {"components", {{{"type", "VDManager"}, {"fields", {{"vdConfig", config}}}}}},
           {"children",
            {{{"name", "Data"}, {"components", {{{"type", "VDDataManager"}}}}},
             {{"name", "Catalogue"}, {"components", {{{"type", "SoundResourcesManager"}}}}},
             {{"name", "Sounds"}, {"components", {{{"type", "SoundManager"}}}}},
             {{"name", "Analytics"}, {"components", {{{"type", "AnalyticsManager"}}}}},
             {{"name", "Rate"}, {"components", {{{"type", "RateManager"}}}}},
             {{"name", "Gdpr"}, {"components", {{{"type", "GdprManager"}}}}},
             {{"name", "Ads"}, {"components", {{{"type", "AdsManager"}}, {{"type", "AdOverlay"}}}}}}}}}}};
    Write("Scenes/Ads.json", sceneJson.dump());
    scene = std::make_unique<engine::Scene>();
    if (!resources->LoadScene("Scenes/Ads", *scene)) return false;
    using namespace Vandrel::GameUtils;
    ads = Find<AdsManager>();
    data = Find<VDDataManager>();
    sound = Find<SoundManager>();
    rate = Find<RateManager>();
    gdpr = Find<GdprManager>();
    analytics = Find<AnalyticsManager>();
    overlay = Find<AdOverlay>();
    return ads && data && sound && rate && gdpr && analytics && overlay;
  }
  template <class T>
  T* Find() const {
    for (engine::GameObject* r : scene->GetRootGameObjects())
      if (T* t = r->GetComponentInChildren<T>(true)) return t;
    return nullptr;
  }
  /// Loads and runs until both formats have an ad ready (init + load).
  void Ready() {
    ASSERT_TRUE(LoadAds());
    Run(1.0f);
    ASSERT_TRUE(ads->network()->IsInterstitialReady("inter-1"));
    ASSERT_TRUE(ads->IsRewardBasedVideo());
  }
  /// Watches the ad on screen for `seconds`, then presses its close button and lets the close arrive.
  void WatchAndClose(float seconds) {
    Run(seconds);
    ads->network()->Close();
    Run(0.1f);
  }

  Vandrel::GameUtils::AdsManager* ads = nullptr;
  Vandrel::GameUtils::VDDataManager* data = nullptr;
  Vandrel::GameUtils::SoundManager* sound = nullptr;
  Vandrel::GameUtils::RateManager* rate = nullptr;
  Vandrel::GameUtils::GdprManager* gdpr = nullptr;
  Vandrel::GameUtils::AnalyticsManager* analytics = nullptr;
  Vandrel::GameUtils::AdOverlay* overlay = nullptr;
};
