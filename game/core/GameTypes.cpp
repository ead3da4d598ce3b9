#include "game/core/GameTypes.h"

#include "game/camera/Cam.h"
#include "game/core/AMenu.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Player.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VDManager.h"
#include "game/weapons/WeaponSocle.h"

void RegisterGameTypes() {
  using engine::TypeRegistry;
  TypeRegistry::Register<VDBehaviour>();
  TypeRegistry::Register<AMenu>();
  TypeRegistry::Register<ADataManager>();
  TypeRegistry::Register<DataManager>();
  TypeRegistry::Register<AResourcesManager>();
  TypeRegistry::Register<ResourcesManager>();
  TypeRegistry::Register<Game>();
  TypeRegistry::Register<Player>();
  TypeRegistry::Register<Cam>();
  TypeRegistry::Register<WeaponSocle>();
  TypeRegistry::Register<Vandrel::GameUtils::VDManager>();
}
