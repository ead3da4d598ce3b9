#pragma once
// Small components shared by the core tests: one that records every callback it receives, and one
// whose fields point at other objects (for cloning).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace test {

/// Every callback appends "<object>.<callback>" to the shared journal.
class Recorder : public engine::Component {
  ENGINE_COMPONENT(Recorder, engine::Component)
 public:
  static std::vector<std::string>& Journal();
  int counter = 0;
  void Tick() {
    ++counter;
    Journal().push_back(name() + ".Tick");
  }
  void TickWith(int amount) { counter += amount; }

 protected:
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnApplicationQuit() override { Log("OnApplicationQuit"); }

 private:
  void Log(const char* what) { Journal().push_back(name() + "." + what); }
};

/// Holds references to other objects and components, plus plain values.
class Linker : public engine::Component {
  ENGINE_COMPONENT(Linker, engine::Component)
 public:
  engine::Handle<engine::GameObject> target;
  engine::Handle<Recorder> recorder;
  std::vector<engine::Handle<engine::GameObject>> many;
  float speed = 1;
  std::string label;
  int runtimeOnly = 0;  // not reflected: a copy starts with the default
};

/// Returns the journal entries that mention `object` and then clears the journal.
std::vector<std::string> TakeJournal();

}  // namespace test
