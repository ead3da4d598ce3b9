// Costs of the object model: making and destroying objects, one frame of updates, instantiating a
// template. Run from a Release build: build/release/bench/core/bench_core

#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace {

class Spinner : public engine::Component {
  ENGINE_COMPONENT(Spinner, engine::Component)
 public:
  float degreesPerSecond = 90;
  engine::Handle<engine::GameObject> target;

 protected:
  void Update() override { angle += degreesPerSecond * (1.0f / 60.0f); }

 private:
  float angle = 0;
};
ENGINE_REFLECT(Spinner) {
  t.Field("degreesPerSecond", &Spinner::degreesPerSecond);
  t.Field("target", &Spinner::target);
}

/// 10,000 objects made under one parent (as a game's effects go under its trash container), then
/// destroyed with Destroy and removed at the end of the frame.
void CreateAndDestroy10000Objects(benchmark::State& state) {
  engine::Scene scene;
  engine::GameObject* trash = scene.CreateGameObject("Trash");
  std::vector<engine::GameObject*> objects;
  objects.reserve(10000);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      engine::GameObject* o = scene.CreateGameObject("Object");
      o->transform().SetParent(&trash->transform(), false);
      objects.push_back(o);
    }
    for (engine::GameObject* o : objects) engine::Destroy(o);
    scene.Tick(0);
    objects.clear();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(CreateAndDestroy10000Objects)->Unit(benchmark::kMillisecond);

void OneFrameWith1000UpdatingComponents(benchmark::State& state) {
  engine::Scene scene;
  scene.clock().SetFixedDeltaTime(1000);  // frame callbacks only
  for (int i = 0; i < 1000; ++i) scene.CreateGameObject("Spinner")->AddComponent<Spinner>();
  scene.Tick(1 / 60.0f);  // the Start()s
  for (auto _ : state) scene.Tick(1 / 60.0f);
}
BENCHMARK(OneFrameWith1000UpdatingComponents)->Unit(benchmark::kMicrosecond);

void Instantiate50ObjectTemplate(benchmark::State& state) {
  engine::Scene scene;
  auto tmpl = engine::GameObject::CreateDetached("Fighter");
  engine::GameObject* parent = tmpl.get();
  for (int i = 0; i < 49; ++i) {
    engine::GameObject* child = parent->AdoptChild(engine::GameObject::CreateDetached("Bone" + std::to_string(i)));
    child->AddComponent<Spinner>()->target = tmpl.get();
    if (i % 7 == 6) parent = child;  // a shallow skeleton-like tree
  }
  for (auto _ : state) {
    engine::GameObject* copy = engine::Instantiate(*tmpl);
    engine::DestroyImmediate(copy);
  }
}
BENCHMARK(Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
