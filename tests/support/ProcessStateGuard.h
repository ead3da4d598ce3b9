#pragma once
// The process-state guard: every test starts from the same process-wide state and leaves none of
// its own behind, so no test depends on the order in which tests run (try --gtest_shuffle).
//
// Process-wide state is what lives outside any test's objects: the scene stack, the random
// service, the event log, the screen size, the current content folder, the preferences store, the
// layer names, the master volume, and the game's class-wide values (the shared fighter speed...).
// Each piece is registered once with a way to take a snapshot and a way to put it back. The guard
// (a GoogleTest event listener that TestMain installs in every test executable) snapshots every
// piece when a test starts, after its suite's SetUpTestSuite, and puts it back when the test ends,
// after the test's fixture is gone.
//
// What cannot be put back is reported as a failure of the test that left it: a scene or a
// current Resources still alive after the test (the test leaked it; its fixture should own it).
//
// Engine state is registered by EngineProcessState.cpp. A test binary adds its own (the game's
// class-wide values) with a ProcessStateRegistrar in a file linked into it:
//
//   const test_support::ProcessStateRegistrar kSpeed("Character::SPEED", [] {
//     const float saved = Character::SPEED;
//     return [saved] { Character::SPEED = saved; return std::string(); };
//   });

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

/// Puts one piece of state back. Returns "" or what could not be put back (reported as a failure).
using RestoreState = std::function<std::string()>;
/// Takes a snapshot of one piece of state and returns how to put it back.
using SaveState = std::function<RestoreState()>;

/// Adds a piece of process-wide state to the guard. `name` appears in failure messages.
void RegisterProcessState(std::string name, SaveState save);

/// Registers at start-up (static initialisation), from any file linked into a test binary.
struct ProcessStateRegistrar {
  ProcessStateRegistrar(std::string name, SaveState save) { RegisterProcessState(std::move(name), std::move(save)); }
};

/// A snapshot of every registered piece, taken when it is made.
class ProcessStateSnapshot {
 public:
  ProcessStateSnapshot();
  /// Puts every piece back (the last registered first); returns the problems, "name: what".
  std::vector<std::string> Restore();

 private:
  std::vector<std::pair<std::string, RestoreState>> restores_;
};

/// Registers the engine's own process-wide state (EngineProcessState.cpp).
void RegisterEngineProcessState();
/// Adds the guard to GoogleTest's listeners (after InitGoogleTest, before RUN_ALL_TESTS).
void InstallProcessStateGuard();

}  // namespace test_support
