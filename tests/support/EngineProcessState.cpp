// The engine's process-wide state, registered with the process-state guard (ProcessStateGuard.h).

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/content/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/storage/Preferences.h"
#include "tests/support/ProcessStateGuard.h"

namespace test_support {

namespace {

// Every test starts from this seed unless it seeds the random service itself.
constexpr uint64_t kTestSeed = 1;

RestoreState SaveScenes() {
  std::vector<engine::Scene*> saved = engine::Scene::AliveScenes();
  return [saved] {
    size_t leaked = 0;
    for (engine::Scene* scene : engine::Scene::AliveScenes())
      leaked += std::find(saved.begin(), saved.end(), scene) == saved.end();
    // Rebuild the order of the scenes that were there before, so the active one is on top again.
    const std::vector<engine::Scene*> alive = engine::Scene::AliveScenes();
    for (engine::Scene* scene : saved)
      if (std::find(alive.begin(), alive.end(), scene) != alive.end()) scene->SetActive();
    if (leaked == 0) return std::string();
    return std::to_string(leaked) + " scene(s) made by the test are still alive; let the test's fixture own them";
  };
}

RestoreState SaveRandom() {
  auto saved = std::make_shared<engine::Random::State>(engine::Random::state());
  return [saved] {
    engine::Random::SetState(*saved);
    return std::string();
  };
}

RestoreState SaveTrace() {
  const bool wasOpen = engine::Trace::enabled();
  return [wasOpen] {
    if (!wasOpen && engine::Trace::enabled()) engine::Trace::Close();
    if (wasOpen && !engine::Trace::enabled()) return std::string("the test closed the event log opened before it");
    return std::string();
  };
}

RestoreState SaveScreen() {
  const int width = engine::Screen::width(), height = engine::Screen::height();
  return [width, height] {
    engine::Screen::SetSize(width, height);
    return std::string();
  };
}

RestoreState SaveResources() {
  engine::Resources* saved = engine::Resources::Current();
  return [saved] {
    engine::Resources* now = engine::Resources::Current();
    if (now == saved) return std::string();
    if (saved) {
      saved->MakeCurrent();
      return std::string();
    }
    return std::string("a Resources made current by the test is still alive; let the test's fixture own it");
  };
}

RestoreState SavePreferences() {
  // The test gets a fresh in-memory store; the one from before comes back afterwards. (A holder,
  // because a restore action must be copyable and the store is owned by one pointer.)
  auto saved = std::make_shared<std::unique_ptr<engine::KeyValueStore>>(engine::Preferences::Release());
  return [saved] {
    engine::Preferences::Use(std::move(*saved));
    return std::string();
  };
}

RestoreState SaveLayerNames() {
  std::array<std::string, engine::Layers::kCount> names;
  for (int i = 0; i < engine::Layers::kCount; ++i) names[i] = engine::Layers::LayerToName(i);
  return [names] {
    for (int i = 0; i < engine::Layers::kCount; ++i)
      if (engine::Layers::LayerToName(i) != names[i]) engine::Layers::Define(i, names[i]);
    return std::string();
  };
}

RestoreState SaveMasterVolume() {
  const float volume = engine::AudioListener::volume();
  return [volume] {
    engine::AudioListener::SetVolume(volume);
    return std::string();
  };
}

}  // namespace

void RegisterEngineProcessState() {
  engine::Random::InitState(kTestSeed);
  RegisterProcessState("scenes", SaveScenes);
  RegisterProcessState("random service", SaveRandom);
  RegisterProcessState("event log", SaveTrace);
  RegisterProcessState("screen size", SaveScreen);
  RegisterProcessState("current Resources", SaveResources);
  RegisterProcessState("preferences", SavePreferences);
  RegisterProcessState("layer names", SaveLayerNames);
  RegisterProcessState("master volume", SaveMasterVolume);
}

}  // namespace test_support
