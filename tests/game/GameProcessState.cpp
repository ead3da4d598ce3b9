// The game's class-wide values, registered with the process-state guard (tests/support/
// ProcessStateGuard.h) in every game test executable: a test that changes the shared fighter speed
// or leaves a service registered leaves nothing behind for the next test.

#include <string>

#include "game/characters/Character.h"
#include "game/core/BaseManager.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VDManager.h"
#include "tests/support/ProcessStateGuard.h"

namespace {

/// Saves a class-wide variable by value and puts it back.
template <class T>
test_support::SaveState ValueOf(T& variable) {
  return [&variable] {
    const T saved = variable;
    return [&variable, saved] {
      variable = saved;
      return std::string();
    };
  };
}

const test_support::ProcessStateRegistrar kSpeed("Character::SPEED", ValueOf(Character::SPEED));
const test_support::ProcessStateRegistrar kInitialSpeed("Character::INITIAL_SPEED", ValueOf(Character::INITIAL_SPEED));
const test_support::ProcessStateRegistrar kLastKillTime("Character::lastKillTime", ValueOf(Character::lastKillTime));
const test_support::ProcessStateRegistrar kGame("VDBehaviour::GAME", ValueOf(VDBehaviour::GAME));
const test_support::ProcessStateRegistrar kDataManager("VDBehaviour::DATAMANAGER", ValueOf(VDBehaviour::DATAMANAGER));
const test_support::ProcessStateRegistrar kResourcesManager("VDBehaviour::RESOURCESMANAGER",
                                                            ValueOf(VDBehaviour::RESOURCESMANAGER));
const test_support::ProcessStateRegistrar kPlayer("VDBehaviour::PLAYER", ValueOf(VDBehaviour::PLAYER));
const test_support::ProcessStateRegistrar kCam("VDBehaviour::CAM", ValueOf(VDBehaviour::CAM));
const test_support::ProcessStateRegistrar kVdManager("VDManager::instance",
                                                     ValueOf(Vandrel::GameUtils::VDManager::instance));
const test_support::ProcessStateRegistrar kBaseVdManager("BaseManager::VDMANAGER",
                                                         ValueOf(Vandrel::GameUtils::BaseManager::VDMANAGER));
const test_support::ProcessStateRegistrar kCrossPromo("BaseManager::CROSSPROMO",
                                                      ValueOf(Vandrel::GameUtils::BaseManager::CROSSPROMO));

}  // namespace
