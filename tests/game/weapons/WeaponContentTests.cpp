// The shipped weapon content: the eleven kinds in the catalogue and on pedestals, their projectiles,
// their attack clips and sounds, and the effects they and the fighters create. Also the real ranged
// weapons launching their real projectiles.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "WeaponsFixture.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/particles/ParticleRegistration.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/core/GameTypes.h"
#include "game/weapons/Arrow.h"
#include "game/weapons/Ball.h"
#include "game/weapons/EffectLifetime.h"
#include "game/weapons/ExplosiveBomb.h"
#include "game/weapons/ShieldBehaviour.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponEvents.h"
#include "game/weapons/WeaponSocle.h"
#include "game/weapons/WeaponSounds.h"

namespace fs = std::filesystem;

namespace {

// Checks the content files on disk against what the weapon code expects of them. The first fixture
// registers the engine and game types, then loads templates straight from the content folder and
// inspects them without running a scene. The kind name ties the assets together: it picks the
// weapon template, its pedestal, its clip and its sounds. The second fixture spawns the ranged
// weapons in a live scene and fires them, to show that the loaded projectiles really move.
const fs::path kContent = fs::path(BRAWL_SOURCE_TREE) / "content";

// Each name is used as part of a path, such as Weapons/Bow and Socles/SocleBow, and must equal the
// kind read from the clip name, including its capitals.
const std::vector<std::string> kKinds = {"Swords", "Spear", "Bomb",   "Massue", "ChainSaw", "Knife",
                                         "Shield", "Axe",   "Hammer", "Bat",    "Bow"};

/// The projectile each ranged kind launches, and the shot sound its template's name calls for.
struct Ranged {
  std::string kind;
  // Held by reference, so the entry relies on the type information outliving it.
  const engine::TypeInfo& type;
  std::string shotSound;
};

// Tests that the file exists and does not read it. "GetSpear" needs
// Sounds/recipes/Effects/GetSpear.json under the content folder.
bool HasRecipe(const std::string& sound) {
  return fs::exists(kContent / "Sounds" / "recipes" / "Effects" / (sound + ".json"));
}

// Visits a parent before its children, at any depth. The visitor must not add or remove children,
// because the child list is being iterated while it runs.
void ForEachObject(engine::GameObject& root, const std::function<void(engine::GameObject&)>& visit) {
  visit(root);
  for (auto& child : root.children()) ForEachObject(*child, visit);
}

class WeaponContentTest : public ::testing::Test {
 protected:
  // Runs before each test, so the registration calls have to bear being repeated in one process.
  // They come before any template is loaded, since templates are made of these component types.
  void SetUp() override {
    engine::RegisterCoreTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterParticleTypes();
    engine::RegisterUiTypes();
    RegisterGameTypes();
  }
  engine::Resources shipped{kContent};
};

TEST_F(WeaponContentTest, EveryKindIsACatalogueWeaponThatStrikesAndSounds) {
  const std::vector<Ranged> ranged = {{"Bow", Arrow::StaticType(), "ShootCrossbow"},
                                      {"Bat", Ball::StaticType(), "ShootBat"},
                                      {"Bomb", ExplosiveBomb::StaticType(), "ShootBomb"}};
  for (const std::string& kind : kKinds) {
    SCOPED_TRACE(kind);
    // An ASSERT that fails in this loop leaves the whole test, so the kinds after it go unchecked.
    // An EXPECT lets the loop go on.
    engine::GameObject* root = shipped.LoadTemplate("Weapons/" + kind);
    ASSERT_NE(root, nullptr) << shipped.lastError();
    Weapon* weapon = root->GetComponent<Weapon>();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->WeaponKind(), kind) << "the clip is named with a 3-character prefix before the kind";

    // Contact rules: a kinematic body carrying the Weapon, a trigger below it; every part tagged and
    // layered "Weapon" (arrows pass through weapons, the ragdoll leaves them alone).
    engine::Rigidbody* body = root->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    // Takes the first collider found in the hierarchy. The check further down that it sits on the
    // model therefore also fails if another collider comes before it.
    engine::Collider* trigger = root->GetComponentInChildren<engine::Collider>(true);
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    ForEachObject(*root, [&](engine::GameObject& part) {
      EXPECT_EQ(part.tag(), "Weapon") << part.name();
      EXPECT_EQ(engine::Layers::LayerToName(part.layer()), "Weapon") << part.name();
    });
    // The look and the hit volume sit on the first child, which the bigger-weapons bonus scales.
    ASSERT_GT(root->transform().childCount(), 0);
    engine::GameObject& model = root->transform().GetChild(0)->gameObject();
    EXPECT_EQ(trigger->gameObject().GetInstanceID(), model.GetInstanceID());
    EXPECT_GE(model.GetComponentsInChildren<engine::MeshRenderer>(true).size(), 2u) << "a model of its own";

    // The strike: the clip's event reaches WeaponEvents, and only it (the fighter does not declare it).
    ASSERT_NE(weapon->animationClip, nullptr);
    // Exactly one event, so a swing strikes once. This is an ASSERT because the next line indexes
    // the list.
    ASSERT_EQ(weapon->animationClip->events.size(), 1u);
    const std::string& strike = weapon->animationClip->events[0].operation;
    EXPECT_EQ(strike, "WeaponEvent");
    EXPECT_NE(WeaponEvents::StaticType().FindOperation(strike), nullptr);
    // Looked up on both types: if Character declared the operation as well, the event would no
    // longer belong to WeaponEvents alone.
    EXPECT_EQ(Character::StaticType().FindOperation(strike), nullptr);
    // An empty action is allowed, but a name that is present must be an operation declared on
    // Weapon, because it is looked up by text and a misspelling would silently do nothing.
    EXPECT_TRUE(weapon->weaponAction.empty() || Weapon::StaticType().FindOperation(weapon->weaponAction))
        << weapon->weaponAction;

    // Tuning within sane bounds (README.md gives the values and why).
    EXPECT_GE(weapon->zoom, 1);
    EXPECT_LE(weapon->zoom, 4);
    EXPECT_GT(weapon->speedDelta, 0.7f);
    EXPECT_LT(weapon->speedDelta, 1.3f);
    EXPECT_GT(weapon->animationSpeed, 0.5f);

    // Sounds: a pick-up sound, and every sound it names is made by the synthesiser.
    auto pickUp = WeaponSounds::PickUp(kind);
    ASSERT_TRUE(pickUp.has_value());
    EXPECT_TRUE(HasRecipe(pickUp->name)) << pickUp->name;
    // Unlike the pick-up sound, a kill sound is optional: the sound table has none for Bomb and
    // Bow.
    if (auto kill = WeaponSounds::Kill(kind)) {
      EXPECT_TRUE(HasRecipe(kill->name)) << kill->name;
    }

    auto launcher = std::find_if(ranged.begin(), ranged.end(), [&](const Ranged& r) { return r.kind == kind; });
    if (launcher == ranged.end()) {
      EXPECT_EQ(weapon->projectile.Get(), nullptr) << "melee weapons launch nothing";
      // Melee kinds end here, so everything below applies to Bow, Bat and Bomb.
      continue;
    }
    EXPECT_EQ(weapon->weaponAction, "ShootProjectile");
    ASSERT_NE(weapon->projectile.Get(), nullptr);
    // IsA also accepts a type derived from the expected one.
    EXPECT_TRUE(weapon->projectile->GetType().IsA(launcher->type)) << weapon->projectile->GetType().name;
    ASSERT_NE(weapon->projectileSpot.Get(), nullptr);
    // The spot must belong to the weapon's own hierarchy, so that it moves with the weapon when a
    // fighter carries it.
    EXPECT_TRUE(weapon->projectileSpot->IsChildOf(root->transform()));
    // The shot sound is chosen by the name of the projectile's object, not by the weapon's kind.
    // Renaming that object in the content can change or lose the sound: "Baseball" gets the bat's
    // sound through the "ball" in it.
    auto shot = WeaponSounds::Shot(weapon->projectile->gameObject().name());
    ASSERT_TRUE(shot.has_value()) << weapon->projectile->gameObject().name();
    EXPECT_EQ(shot->name, launcher->shotSound);
    EXPECT_TRUE(HasRecipe(shot->name));
  }
  // The loop has already asserted that this template loads, so the result is used without a null
  // check.
  EXPECT_NE(shipped.LoadTemplate("Weapons/Shield")->GetComponent<ShieldBehaviour>(), nullptr);
}

TEST_F(WeaponContentTest, EveryKindHasAPedestalThatTheGameUses) {
  // If the scene file cannot be opened, the parser gets empty input and throws, which fails the
  // test.
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(kContent / "Scenes" / "Game.json"));
  std::set<std::string> listed;
  // Searches the components listed directly on the scene's objects and gathers the pedestal paths
  // from the generator's weapons field. An object without components counts as having an empty
  // list. If no generator is found the set stays empty and every kind fails below.
  for (const auto& object : scene["objects"])
    for (const auto& component : object.value("components", nlohmann::json::array()))
      if (component["type"] == "WeaponsGeneration")
        for (const auto& entry : component["fields"]["weapons"]) listed.insert(entry["asset"].get<std::string>());

  for (const std::string& kind : kKinds) {
    SCOPED_TRACE(kind);
    const std::string path = "Socles/Socle" + kind;
    // The set folds duplicates together, so the count is 0 or 1 and a pedestal listed twice still
    // passes.
    EXPECT_EQ(listed.count(path), 1u) << "the game's weapon generator offers it";
    engine::GameObject* root = shipped.LoadTemplate(path);
    ASSERT_NE(root, nullptr) << shipped.lastError();
    WeaponSocle* socle = root->GetComponent<WeaponSocle>();
    ASSERT_NE(socle, nullptr);
    EXPECT_GT(socle->timer, 0);
    EXPECT_EQ(socle->weaponLabel, kind);
    ASSERT_NE(socle->fxWeapon.Get(), nullptr);
    Weapon* display = socle->weapon.Get();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->weaponSocle.Get(), socle) << "the display copy points back to its pedestal";
    // Compares pointers, not names. Both templates come from the same Resources object, which
    // therefore has to hand out one shared clip for one asset.
    EXPECT_EQ(display->animationClip, shipped.LoadTemplate("Weapons/" + kind)->GetComponent<Weapon>()->animationClip)
        << "the catalogue finds the held copy by the same clip asset";
    EXPECT_NE(display->GetComponentInChildren<engine::Collider>(true), nullptr) << "walked into to be taken";
  }
}

TEST_F(WeaponContentTest, ProjectilesCarryTheirBodyAndColliderOnTheirRoot) {
  struct Case {
    const char* path;
    bool trigger;
    bool kinematic;
  };
  // The arrow is a trigger that turns dynamic when shot; the ball is a solid dynamic body (a kinematic
  // one would ignore its launch force); the bomb is solid and drops once shot.
  for (const Case& c :
       {Case{"Weapons/Projectiles/Arrow", true, true}, Case{"Weapons/Projectiles/Baseball", false, false},
        Case{"Weapons/Projectiles/ExplosiveBomb", false, true}}) {
    SCOPED_TRACE(c.path);
    engine::GameObject* root = shipped.LoadTemplate(c.path);
    ASSERT_NE(root, nullptr) << shipped.lastError();
    // GetComponent looks at the root itself, so a body or collider moved to a child would fail
    // here. The lookup by Projectile also finds the derived arrow, ball and bomb.
    ASSERT_NE(root->GetComponent<Projectile>(), nullptr);
    ASSERT_NE(root->GetComponent<engine::Rigidbody>(), nullptr);
    ASSERT_NE(root->GetComponent<engine::Collider>(), nullptr);
    EXPECT_EQ(root->GetComponent<engine::Collider>()->isTrigger(), c.trigger);
    EXPECT_EQ(root->GetComponent<engine::Rigidbody>()->isKinematic(), c.kinematic);
    ASSERT_GT(root->transform().childCount(), 0) << "its look is its first child (the bomb pulses it)";
  }
}

TEST_F(WeaponContentTest, EffectsHaveParticlesAndCleanThemselvesUp) {
  for (const char* name : {"Blood", "KnockEffect", "BreakArmor", "Activate", "Block", "SmallExplosion", "Win"}) {
    SCOPED_TRACE(name);
    engine::GameObject* root = shipped.LoadTemplate(std::string("Effects/") + name);
    ASSERT_NE(root, nullptr) << shipped.lastError();
    const auto systems = root->GetComponentsInChildren<engine::ParticleSystem>(true);
    EXPECT_FALSE(systems.empty());
    EffectLifetime* lifetime = root->GetComponent<EffectLifetime>();
    ASSERT_NE(lifetime, nullptr) << "nothing left behind under the trash or on a fighter";
    for (engine::ParticleSystem* particles : systems) {
      // A looping system has no end of its own to compare with the lifetime.
      if (particles->looping) continue;
      // The last particle can appear at the end of the emission and then live for the longest
      // start lifetime. With a delay of 0.1, a duration of 0.5 and lifetimes up to 0.4, the effect
      // must last at least 1.0.
      EXPECT_GE(lifetime->lifetime, particles->startDelay + particles->duration + particles->startLifetime.max)
          << particles->gameObject().name() << " is cut short";
    }
  }
}

// The real ranged weapons launch their real projectiles, which fly.
class ShippedRangedTest : public WeaponsFixture {
 protected:
  engine::Resources shipped{kContent};
};

TEST_F(ShippedRangedTest, BowBatAndBombLaunchWhatTheyShould) {
  struct Case {
    const char* kind;
    float minSpeed;  // [Units: m/s] just after the launch step
  };
  float x = 0;
  // The bomb's minimum of 0 only rules out flying backwards. Its fall is checked separately below.
  for (const Case& c : {Case{"Bow", 8}, Case{"Bat", 8}, Case{"Bomb", 0}}) {
    SCOPED_TRACE(c.kind);
    Character* holder = MakeFighter(std::string("Holder") + c.kind, {x, 0, 0});
    engine::GameObject* weaponTemplate = shipped.LoadTemplate(std::string("Weapons/") + c.kind);
    ASSERT_NE(weaponTemplate, nullptr) << shipped.lastError();
    Weapon* weapon = Spawn<Weapon>(*weaponTemplate, &holder->transform());
    weapon->transform().SetLocalPosition({0.25f, 1.0f, 0.2f});
    weapon->SetCharacter(holder);
    // A new child is appended, so the old count is also the index of the projectile about to be
    // shot.
    const int before = trash()->childCount();
    // Called directly, without going through a strike. It fires only in the Playing state, which
    // this test leaves to the fixture.
    weapon->ShootProjectile();
    ASSERT_EQ(trash()->childCount(), before + 1) << "shot projectiles go under the trash";
    // A handle and not a plain pointer, because the projectile could be destroyed while the scene
    // runs. It is tested again after the run, before its velocity is read.
    engine::Handle<Projectile> shot = trash()->GetChild(before)->GetComponent<Projectile>();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->character.Get(), holder);
    Run(0.1f);
    ASSERT_TRUE(shot);
    const glm::vec3 velocity = shot->GetComponent<engine::Rigidbody>()->velocity();
    // The dot product gives the speed along the holder's facing. A velocity of (0, -1, 9) with
    // forward (0, 0, 1) counts as 9, whatever the fall adds.
    EXPECT_GE(glm::dot(velocity, holder->transform().forward()), c.minSpeed) << "flies forward";
    // Wrapped in a string so that the text is compared and not the two pointers.
    if (std::string(c.kind) == "Bomb") {
      EXPECT_LT(velocity.y, 0) << "the bomb drops";
    }
    // The next holder stands 20 units away, clear of the shots already in the air.
    x += 20;
  }
}

}  // namespace
