/*
 * Registers the layers first and then the component classes, in one pass without conditions or
 * results. Content that names a class or layer from here has to be loaded after this function has
 * run. The class list follows the parts of the game: core, fighters and weapons, hazards, screens,
 * publisher library. A new component that content refers to by name needs both its header among
 * the includes and a line in the list.
 */
#include "game/core/GameTypes.h"

#include "engine/core/Layers.h"

#include "game/ai/AutoPilot.h"
#include "game/ai/AutoPlay.h"
#include "game/ai/IAPlayer.h"
#include "game/bonuses/BonusBehaviour.h"
#include "game/bonuses/BonusManager.h"
#include "game/camera/Cam.h"
#include "game/characters/AnimatorManager.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterGeneration.h"
#include "game/characters/ClimbBehaviour.h"
#include "game/characters/ColorHelpers.h"
#include "game/characters/FootStep.h"
#include "game/characters/Pseudo.h"
#include "game/characters/ShadowDisplay.h"
#include "game/core/AMenu.h"
#include "game/core/BaseManager.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Generator.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VDManager.h"
#include "game/hazards/ActivateOther.h"
#include "game/hazards/BombTrap.h"
#include "game/hazards/Boulder.h"
#include "game/hazards/BoulderGenerator.h"
#include "game/hazards/Bouncer.h"
#include "game/hazards/Canon.h"
#include "game/hazards/FireEvent.h"
#include "game/hazards/Thunder.h"
#include "game/hazards/ThunderGenerator.h"
#include "game/hazards/Train.h"
#include "game/hazards/TrainPath.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/GdprManager.h"
#include "game/services/I18nManager.h"
#include "game/services/RateManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundResourcesManager.h"
#include "game/services/VDDataManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/Joystick.h"
#include "game/ui/JoystickSetter.h"
#include "game/ui/Menus.h"
#include "game/ui/PlayerScore.h"
#include "game/weapons/Arrow.h"
#include "game/weapons/Ball.h"
#include "game/weapons/EffectLifetime.h"
#include "game/weapons/ExplosiveBomb.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/ShieldBehaviour.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponEvents.h"
#include "game/weapons/WeaponSocle.h"
#include "game/weapons/WeaponsGeneration.h"

void RegisterGameTypes() {
  // Each number is tied to one name, and 8 to 12 are used without gap or repeat. A further layer
  // needs a number taken neither here nor by the engine's own layers, and renumbering one changes
  // what every user of that number refers to.
  engine::Layers::Define(8, "Ground");
  engine::Layers::Define(9, "Player");
  engine::Layers::Define(10, "Weapon");
  engine::Layers::Define(11, "Check");
  engine::Layers::Define(12, "Coin");

  using engine::TypeRegistry;
  using namespace Vandrel::GameUtils;
  // Game core.
  TypeRegistry::Register<VDBehaviour>();
  TypeRegistry::Register<AMenu>();
  // ADataManager is the base class of DataManager and is listed ahead of it.
  TypeRegistry::Register<ADataManager>();
  TypeRegistry::Register<DataManager>();
  TypeRegistry::Register<AResourcesManager>();
  TypeRegistry::Register<ResourcesManager>();
  // Game holds handles to classes registered further down, such as MenuHome, WeaponsGeneration and
  // BonusManager. The groups therefore do not follow who refers to whom, and the list has to be
  // complete before a scene that contains Game is read.
  TypeRegistry::Register<Game>();
  // Arena templates carry this component: ResourcesManager loads them as Map, and the fields in
  // Map's reflection, such as noBorder, positions and weaponSpots, are what each template can set
  // for itself.
  TypeRegistry::Register<Map>();
  // Does nothing by itself, as its Init and Reset are empty; it is the type by which Map::Reset
  // finds an arena's spawners.
  TypeRegistry::Register<Generator>();
  TypeRegistry::Register<Player>();
  // Characters, weapons, bots, camera, bonuses.
  TypeRegistry::Register<Character>();
  TypeRegistry::Register<CharacterGeneration>();
  TypeRegistry::Register<AnimatorManager>();
  TypeRegistry::Register<FootStep>();
  TypeRegistry::Register<Pseudo>();
  TypeRegistry::Register<ClimbBehaviour>();
  TypeRegistry::Register<BonusBehaviour>();
  TypeRegistry::Register<ShadowDisplay>();
  TypeRegistry::Register<CopyColor>();
  TypeRegistry::Register<RandomColor>();
  TypeRegistry::Register<IAPlayer>();
  TypeRegistry::Register<AutoPilot>();
  TypeRegistry::Register<AutoPlay>();
  // ResourcesManager also loads its weapon templates by this type, from "Weapons".
  TypeRegistry::Register<Weapon>();
  TypeRegistry::Register<WeaponSocle>();
  TypeRegistry::Register<WeaponsGeneration>();
  TypeRegistry::Register<WeaponEvents>();
  TypeRegistry::Register<Projectile>();
  TypeRegistry::Register<Arrow>();
  TypeRegistry::Register<Ball>();
  TypeRegistry::Register<ExplosiveBomb>();
  TypeRegistry::Register<ShieldBehaviour>();
  TypeRegistry::Register<EffectLifetime>();
  TypeRegistry::Register<Cam>();
  TypeRegistry::Register<BonusManager>();
  // Hazards and traps.
  TypeRegistry::Register<BoulderGenerator>();
  TypeRegistry::Register<Boulder>();
  TypeRegistry::Register<ThunderGenerator>();
  TypeRegistry::Register<Thunder>();
  TypeRegistry::Register<Canon>();
  TypeRegistry::Register<BombTrap>();
  TypeRegistry::Register<FireEvent>();
  TypeRegistry::Register<Bouncer>();
  TypeRegistry::Register<Train>();
  TypeRegistry::Register<TrainPath>();
  TypeRegistry::Register<ActivateOther>();
  // Screens and heads-up widgets.
  TypeRegistry::Register<JoystickSetter>();
  // Needs its qualifier: the using-directive above opens Vandrel::GameUtils, which does not bring
  // in names from the enclosing Vandrel.
  TypeRegistry::Register<Vandrel::Joystick>();
  // The screens Game switches between. They share the header Menus.h, so that one include serves
  // several of the lines here.
  TypeRegistry::Register<MenuHome>();
  TypeRegistry::Register<MenuWaitingForPlayers>();
  TypeRegistry::Register<MenuGame>();
  TypeRegistry::Register<MenuWin>();
  TypeRegistry::Register<MenuKillCounter>();
  TypeRegistry::Register<UiScorePanel>();
  TypeRegistry::Register<UIArrows>();
  TypeRegistry::Register<ShowMessages>();
  TypeRegistry::Register<MenuRank>();
  TypeRegistry::Register<MenuUnlock>();
  TypeRegistry::Register<UIRescue>();
  TypeRegistry::Register<PlayerScore>();
  TypeRegistry::Register<ComboText>();
  // The publisher library.
  TypeRegistry::Register<VDManager>();
  TypeRegistry::Register<BaseManager>();
  // CrossPromo, like MmpManager at the end of the list, has no include under its own name. It
  // arrives through another header, so an include that looks unneeded may be the one that declares
  // it.
  TypeRegistry::Register<CrossPromo>();
  TypeRegistry::Register<VDDataManager>();
  TypeRegistry::Register<SoundManager>();
  TypeRegistry::Register<SoundResourcesManager>();
  TypeRegistry::Register<VibrationManager>();
  TypeRegistry::Register<I18nManager>();
  TypeRegistry::Register<AnalyticsManager>();
  TypeRegistry::Register<AdsManager>();
  TypeRegistry::Register<AdOverlay>();
  TypeRegistry::Register<GdprManager>();
  TypeRegistry::Register<RateManager>();
  TypeRegistry::Register<MmpManager>();
}
