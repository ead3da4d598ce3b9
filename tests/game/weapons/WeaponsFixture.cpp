/*
 * Builds the world the weapon tests run in and takes it down again. SetUp installs the recording
 * link, writes the clips and trims the content folder before Load, then fetches the services, so
 * the pointers to them are usable only once it has succeeded. Tests then add fighters, boxes and
 * weapon templates, step the scene with Frame and read the results from the link's vectors or the
 * sound channels. Templates are detached objects that the fixture owns, outside the scene.
 */
#include "WeaponsFixture.h"

#include "engine/core/Clock.h"
#include "game/bonuses/BonusBehaviour.h"
#include "game/weapons/Weapon.h"

void RecordingLink::SetWeapon(Character& fighter, Weapon& weapon) {
  setWeapons.push_back({&fighter, &weapon, engine::Time::time()});
}

void RecordingLink::Die(Character& victim, const glm::vec3& fxPosition, Weapon* weapon, float deathForce) {
  // `hadWeapon` is stored beside the handle because a handle turns null once its weapon is
  // destroyed; the handle alone could not tell that from a call made with no weapon.
  deaths.push_back({&victim, fxPosition, weapon, weapon != nullptr, deathForce, engine::Time::time()});
}

const std::vector<std::string>& WeaponsFixture::SoundNames() {
  static const std::vector<std::string> names = {
      "GetKatana", "GetSpear",   "GetBomb",      "GetMassue",  "GetChainsaw", "GetKnife",      "GetShield",
      "GetAxe",    "GetBat",     "GetCrossbow",  "ShootBat",   "ShootBomb",   "ShootCrossbow", "KillKatana",
      "KillSpear", "KillShield", "KillChainsaw", "KillHammer", "KillBat",     "Explosion"};
  return names;
}

void WeaponsFixture::SetUp() {
  FighterLink::Use(&link);
  for (const std::string& name : SoundNames()) WriteClip(name);
  for (const char* arenaFolder : {"MapsLite", "NewMaps"}) fs::remove_all(root / arenaFolder);
  // A fatal failure here or at the assertion below makes GoogleTest skip the test body but still
  // call TearDown, which therefore has to work on a half-built world.
  ASSERT_TRUE(Load()) << resources->lastError();
  game = VDBehaviour::GAME.Get();
  catalogue = VDBehaviour::RESOURCESMANAGER.Get();
  player = VDBehaviour::PLAYER.Get();
  sounds = Vandrel::GameUtils::VDManager::instance->soundManager();
  ASSERT_TRUE(game && catalogue && player && sounds);
  for (const std::string& effect : {ResourcesManager::SMALL_EXPLOSION_PREFAB, ResourcesManager::BLOCK_EFFECT}) {
    templates.push_back(engine::GameObject::CreateDetached(effect));
    catalogue->prefabs.push_back({effect, templates.back().get()});
  }

  // The slab is 1 thick and centred at -0.5, so its top lies at y = 0, the height to stand
  // fighters on.
  MakeBox("Ground", {0, -0.5f, 0}, {60, 1, 60}, "Ground", true);
  Frame();  // Game's first frame enters Home, which makes the trash
  game->SetState(Game::States::Playing);
}

void WeaponsFixture::TearDown() {
  FighterLink::Use(nullptr);
  scene.reset();  // before the templates the catalogue points at
  VDBehaviour::ClearServices();
  Vandrel::GameUtils::VDManager::instance = nullptr;
  Vandrel::GameUtils::BaseManager::VDMANAGER = nullptr;
}

void WeaponsFixture::Frame() { scene->Tick(1 / 60.0f); }

Character* WeaponsFixture::MakeFighter(const std::string& name, const glm::vec3& position, bool withBonus) {
  engine::GameObject* object = scene->CreateGameObject(name);
  // The object stays inactive until its components, children and `groundCheck` are in place; a
  // requested bonus is added before the Character that looks for it.
  object->SetActive(false);
  object->SetLayer(engine::Layers::NameToLayer("Player"));
  object->transform().SetPosition(position);
  auto* body = object->AddComponent<engine::Rigidbody>();
  body->SetMass(70);
  body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  auto* capsule = object->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.3f);
  capsule->SetHeight(1.8f);
  // Half of the 1.8 height, which puts the capsule's bottom at the object's origin: `position` is
  // where the feet are.
  capsule->SetCenter({0, 0.9f, 0});
  engine::GameObject* holder = scene->CreateGameObject("weaponPos");
  holder->transform().SetParent(&object->transform(), false);
  holder->transform().SetLocalPosition({0.3f, 1.1f, 0.35f});
  holder->transform().SetLocalEulerAngles({0, 0, 30});
  // The floor probe starts a little above the feet, as on the game's fighter: a ray from exactly the
  // ground's surface misses it, and a fighter that finds no floor hops.
  engine::GameObject* feet = scene->CreateGameObject("GroundCheck");
  feet->transform().SetParent(&object->transform(), false);
  feet->transform().SetLocalPosition({0, 0.1f, 0});
  if (withBonus) object->AddComponent<BonusBehaviour>();
  Character* fighter = object->AddComponent<Character>();
  fighter->groundCheck = &feet->transform();
  object->SetActive(true);
  fighter->Init(name);
  if (fighterCount++ == 0) player->SetCharacter(fighter);
  return fighter;
}

engine::GameObject* WeaponsFixture::WeaponTemplate(const std::string& clipName) {
  // Drops the first three characters, so "GetSpear" gives a template named "Spear"; a name of
  // three characters or fewer is kept whole.
  templates.push_back(engine::GameObject::CreateDetached(clipName.size() > 3 ? clipName.substr(3) : clipName));
  engine::GameObject* root = templates.back().get();
  root->SetTag("Weapon");
  root->SetLayer(engine::Layers::NameToLayer("Weapon"));
  root->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = clipName;
  // The fixture keeps its own share of the clip, so it outlives this call whatever the weapon
  // holds.
  clips.push_back(clip);
  root->AddComponent<Weapon>()->animationClip = clip;
  std::unique_ptr<engine::GameObject> model = engine::GameObject::CreateDetached("Model");
  model->SetLayer(root->layer());
  auto* trigger = model->AddComponent<engine::BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetSize({0.2f, 0.8f, 0.2f});
  trigger->SetCenter({0, 0.4f, 0});
  root->AdoptChild(std::move(model));
  return root;
}

engine::GameObject* WeaponsFixture::MakeBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                                            const std::string& layer, bool visible) {
  engine::GameObject* box = scene->CreateGameObject(name);
  box->SetLayer(engine::Layers::NameToLayer(layer));
  box->transform().SetPosition(position);
  box->AddComponent<engine::BoxCollider>()->SetSize(size);
  if (visible) {
    engine::PrimitiveMesh shape;
    shape.shape = engine::PrimitiveShape::Box;
    shape.size = size;
    box->AddComponent<engine::MeshRenderer>()->SetPrimitive(shape);
  }
  return box;
}

engine::AudioSource* WeaponsFixture::Channel(const std::string& song, const engine::GameObject& emitter) const {
  // Channels are looked up by sound name and emitter id joined: "GetBat" from object 42 is
  // "GetBat42".
  const auto* channel = sounds->FindChannel(song + std::to_string(emitter.GetInstanceID()));
  return channel ? channel->audioSource.Get() : nullptr;
}
