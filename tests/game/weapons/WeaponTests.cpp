// Weapons: the kind and its sound tables, the hand-over to a fighter (GiveTo), the strike action,
// launching projectiles.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include <glm/gtc/quaternion.hpp>

#include "WeaponsFixture.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponSocle.h"
#include "game/weapons/WeaponSounds.h"

namespace {

using Sound = std::optional<WeaponSound>;

}  // namespace

// Covers a weapon from its kind to its shots: the clip name gives the kind, the kind or the
// projectile's name picks a sound, and the weapon is then handed over, strikes, launches or drops.
// Tests with a scene step it with Frame and Run, because hand-overs, strikes and drops finish on
// later frames and not inside the call. The link records which fighter received which weapon and
// when. The printer stands outside the unnamed namespace so that GoogleTest can find it beside
// WeaponSound and show readable values when a comparison fails.
void PrintTo(const WeaponSound& s, std::ostream* os) {
  *os << s.name << " volume " << s.volume << " pitch " << s.pitch;
}

namespace {

// Several kinds share a recording and differ in volume or pitch: the knife's kill is the spear's
// at 1.3 times the pitch. A row therefore has to match in all its values, not just the name. A
// kind without a sound gives an empty optional.
TEST(WeaponSoundsTest, PickUpAndKillTablesByKind) {
  struct Case {
    const char* kind;
    Sound pickUp;
    Sound kill;
  };
  const Case cases[] = {
      {"Swords", WeaponSound{"GetKatana", 0.7f, 1}, WeaponSound{"KillKatana", 0.7f, 1}},
      {"Spear", WeaponSound{"GetSpear", 1, 1}, WeaponSound{"KillSpear", 0.8f, 1}},
      {"Bomb", WeaponSound{"GetBomb", 1, 1}, std::nullopt},
      {"Massue", WeaponSound{"GetMassue", 1, 0.9f}, WeaponSound{"KillShield", 1, 0.7f}},
      {"ChainSaw", WeaponSound{"GetChainsaw", 0.7f, 1}, WeaponSound{"KillChainsaw", 0.7f, 1}},
      {"Knife", WeaponSound{"GetKnife", 0.7f, 1}, WeaponSound{"KillSpear", 0.5f, 1.3f}},
      {"Shield", WeaponSound{"GetShield", 0.5f, 1}, WeaponSound{"KillShield", 1, 1}},
      {"Axe", WeaponSound{"GetAxe", 0.7f, 0.5f}, WeaponSound{"KillKatana", 0.7f, 0.5f}},
      {"Hammer", WeaponSound{"GetSpear", 1, 0.8f}, WeaponSound{"KillHammer", 0.4f, 1}},
      {"Bat", WeaponSound{"GetBat", 1, 1}, WeaponSound{"KillBat", 1, 1}},
      {"Bow", WeaponSound{"GetCrossbow", 1, 1}, std::nullopt},
      // Exact, case-sensitive kinds only.
      {"spear", std::nullopt, std::nullopt},
      {"Spears", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WeaponSounds::PickUp(c.kind), c.pickUp) << c.kind;
    EXPECT_EQ(WeaponSounds::Kill(c.kind), c.kill) << c.kind;
  }
}

// The name is searched for a part, not matched whole, and capitals count. The rows fix the order
// as "ball", then "Bomb", then "Arrow": "Bombball" gives the bat's sound and "ArrowBomb" the
// bomb's. Reordering the tests in the lookup would change these two.
TEST(WeaponSoundsTest, ShotSoundByProjectileNameFirstMatchWins) {
  struct Case {
    const char* name;
    Sound shot;
  };
  const Case cases[] = {
      {"Baseball", WeaponSound{"ShootBat", 1, 1}},
      {"ExplosiveBomb", WeaponSound{"ShootBomb", 0.8f, 1}},
      {"Arrow", WeaponSound{"ShootCrossbow", 1, 1}},
      {"BombBall", WeaponSound{"ShootBomb", 0.8f, 1}},  // "Ball" is not "ball"...
      {"Bombball", WeaponSound{"ShootBat", 1, 1}},      // ...and "ball" is tested before "Bomb"
      {"ArrowBomb", WeaponSound{"ShootBomb", 0.8f, 1}},
      {"arrow", std::nullopt},
      {"Shield", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WeaponSounds::Shot(c.name), c.shot) << c.name;
}

class WeaponTest : public WeaponsFixture {};

TEST_F(WeaponTest, KindIsTheClipNameAfterItsPrefix) {
  struct Case {
    const char* clip;
    const char* kind;
  };
  // The first three characters are dropped whatever they are, so "XyzBow" gives "Bow". A name of
  // three characters or fewer gives an empty kind instead of reading past its end.
  for (const Case& c : {Case{"AttHammer", "Hammer"}, Case{"XyzBow", "Bow"}, Case{"Att", ""}, Case{"At", ""}}) {
    Weapon* weapon = WeaponTemplate(c.clip)->GetComponent<Weapon>();
    EXPECT_EQ(weapon->WeaponKind(), c.kind) << c.clip;
  }
  Weapon* bare = WeaponTemplate("AttAxe")->GetComponent<Weapon>();
  // A weapon without a clip has an empty kind too, and so no sounds in the tables.
  bare->animationClip = nullptr;
  EXPECT_EQ(bare->WeaponKind(), "");
}

TEST_F(WeaponTest, SoundsGoThroughTheSoundManagerWithTheirTableValues) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Weapon* hammer = Spawn<Weapon>(*WeaponTemplate("AttHammer"));
  Weapon* knife = Spawn<Weapon>(*WeaponTemplate("AttKnife"));
  // A pick-up needs the fighter as an argument because the sound is attached to him, while a kill
  // sound stays with the weapon.
  hammer->PlayGetSound(*you);
  knife->PlayKillSound();

  engine::AudioSource* pickUp = Channel("GetSpear", hammer->gameObject());
  ASSERT_NE(pickUp, nullptr) << "keyed by the weapon's instance id";
  EXPECT_EQ(pickUp->transform().parent(), &you->transform()) << "a pick-up sounds at the fighter";
  EXPECT_FLOAT_EQ(pickUp->volume(), 1);
  EXPECT_FLOAT_EQ(pickUp->pitch(), 0.8f);
  EXPECT_FLOAT_EQ(pickUp->maxDistance(), 20);

  engine::AudioSource* kill = Channel("KillSpear", knife->gameObject());
  ASSERT_NE(kill, nullptr);
  EXPECT_EQ(kill->transform().parent(), &knife->transform()) << "a kill sounds at the weapon";
  EXPECT_FLOAT_EQ(kill->volume(), 0.5f);
  EXPECT_FLOAT_EQ(kill->pitch(), 1.3f);

  Weapon* bow = Spawn<Weapon>(*WeaponTemplate("AttBow"));
  bow->PlayKillSound();
  // The two channels are the hammer's pick-up and the knife's kill. The bow has no kill entry, so
  // no third one is opened.
  EXPECT_EQ(sounds->channelCount(), 2u) << "a bow kill plays nothing";
}

TEST_F(WeaponTest, PickingUpFromAPedestal) {
  Character* you = MakeFighter("You", {2, 0, 0});
  engine::GameObject* pedestal = scene->CreateGameObject("Socle");
  WeaponSocle* socle = pedestal->AddComponent<WeaponSocle>();
  engine::GameObject* fx = scene->CreateGameObject("Fx");
  fx->transform().SetParent(&pedestal->transform());
  socle->fxWeapon = fx;
  Weapon* spear = Spawn<Weapon>(*WeaponTemplate("AttSpear"), &pedestal->transform());
  spear->transform().SetLocalPosition({0, 0.5f, 0});
  // The link is set both ways: the weapon finds the pedestal to empty through one, and the
  // pedestal knows what it displays through the other.
  spear->weaponSocle = socle;
  socle->weapon = spear;
  const float start = engine::Time::time();
  engine::Transform& holder = *you->transform().Find("weaponPos");
  // Copied before the hand-over, because the holder moves with the fighter, who is moved away
  // below.
  const glm::vec3 aim = holder.position();
  const glm::quat turn = holder.rotation();

  bool landed = false;
  spear->GiveTo(*you).OnComplete([&] { landed = true; });
  // No frame has run since GiveTo, so the pedestal, its effect, the collider and the sound have
  // all changed inside the call itself.
  EXPECT_FALSE(socle->HasWeapon()) << "the pedestal is empty at once";
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_FALSE(spear->GetComponentInChildren<engine::Collider>(true)->enabled());
  ASSERT_NE(Channel("GetSpear", spear->gameObject()), nullptr);
  EXPECT_EQ(Channel("GetSpear", spear->gameObject())->transform().parent(), &you->transform());

  you->transform().SetPosition({6, 0, 0});  // the flight does not follow
  Run(0.2f);
  ASSERT_EQ(link.setWeapons.size(), 1u);
  EXPECT_EQ(link.setWeapons[0].fighter.Get(), you);
  EXPECT_EQ(link.setWeapons[0].weapon.Get(), spear);
  // The hand-over happens on a frame, so it may come up to one frame after the nominal time. The
  // extra 1e-4 allows for rounding.
  EXPECT_NEAR(link.setWeapons[0].at - start, Weapon::NEW_WEAPON_ANIMATION_LENGTH, 1 / 60.0f + 1e-4f);
  ASSERT_TRUE(static_cast<bool>(engine::Handle<Weapon>(spear))) << "a display copy is kept for its pedestal";
  EXPECT_FALSE(spear->gameObject().activeSelf());
  EXPECT_TRUE(landed);
  // The fighter has moved 4 units since, yet the spear ends where the holder was when GiveTo was
  // called.
  EXPECT_LT(glm::distance(spear->transform().position(), aim), 1e-3f);
  // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
  // of 0.9999 allows a difference of about 1.6 degrees.
  EXPECT_GT(std::abs(glm::dot(spear->transform().rotation(), turn)), 0.9999f);
}

TEST_F(WeaponTest, AStolenHeldCopyIsDestroyedAndTheThiefGetsControlBack) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Character* victim = MakeFighter("Razor", {3, 0, 0});
  // Parented to the victim and given no pedestal, which is what makes this a held copy and not a
  // display one.
  Weapon* held = Spawn<Weapon>(*WeaponTemplate("AttAxe"), &victim->transform());
  held->SetCharacter(victim);
  // Taken while the weapon is alive. It turns false when the weapon is destroyed, which the loop
  // below waits for, giving up after one second.
  engine::Handle<Weapon> copy(held);
  const float start = engine::Time::time();

  bool handedBack = false;
  held->GiveTo(*you).OnComplete([&] { handedBack = true; });
  EXPECT_TRUE(held->GetComponentInChildren<engine::Collider>(true)->enabled()) << "no pedestal: no collider change";
  while (copy && engine::Time::time() - start < 1) Frame();
  EXPECT_FALSE(copy) << "the stolen copy goes";
  EXPECT_NEAR(engine::Time::time() - start, Weapon::NEW_WEAPON_ANIMATION_LENGTH, 2 / 60.0f + 1e-4f);
  ASSERT_EQ(link.setWeapons.size(), 1u);
  EXPECT_EQ(link.setWeapons[0].fighter.Get(), you);
  // Two separate moments: the fighter gets the weapon and the copy is destroyed first, and the
  // flight completes later. Whatever waits on the completion must not touch the copy.
  EXPECT_FALSE(handedBack) << "not before the flight would have ended";
  Run(0.2f);
  EXPECT_TRUE(handedBack) << "the flight's completion runs although its object went half-way";
}

TEST_F(WeaponTest, StrikeActionRunsTheNamedOperationOnTheNextTimedPass) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Weapon* bow = Spawn<Weapon>(*WeaponTemplate("AttBow"), &you->transform());
  bow->SetCharacter(you);
  // The fixture's list owns the template, so the raw pointer stays valid while the bow refers to
  // it.
  engine::GameObject* arrowTemplate = templates.emplace_back(engine::GameObject::CreateDetached("Arrow")).get();
  bow->projectile = arrowTemplate->AddComponent<Projectile>();
  // The bow is its own launch spot, so shots become its children and can be counted there.
  bow->projectileSpot = &bow->transform();

  struct Case {
    const char* action;
    size_t made;
  };
  auto shots = [&] { return bow->gameObject().GetComponentsInChildren<Projectile>().size(); };
  for (const Case& c : {Case{"ShootProjectile", 1}, Case{"", 0}, Case{"NoSuchOperation", 0}}) {
    // Earlier shots stay under the bow, so each case counts what it adds. The total goes from 0 to
    // 1 with the first action and stays at 1 for the other two.
    const size_t before = shots();
    bow->weaponAction = c.action;
    // The action is set before the callable is fetched. Calling it only schedules the operation,
    // which runs during the next frame. An empty or unknown name is ignored without an error.
    auto strike = bow->GetEvent();
    strike();
    EXPECT_EQ(shots(), before) << "never at once: " << c.action;
    Frame();
    EXPECT_EQ(shots() - before, c.made) << c.action;
  }
  // The callable does not keep the bow alive. There is nothing left to check afterwards: the test
  // passes if neither the call nor the frame touches the destroyed weapon.
  auto strike = bow->GetEvent();
  engine::DestroyImmediate(&bow->gameObject());
  strike();  // a weapon that is gone strikes nothing
  Frame();
}

TEST_F(WeaponTest, ShootingLaunchesAFreshProjectileOnlyWhilePlaying) {
  Character* you = MakeFighter("You", {0, 0, 0});
  you->transform().SetEulerAngles({0, 90, 0});
  Weapon* bat = Spawn<Weapon>(*WeaponTemplate("AttBat"), &you->transform());
  bat->SetCharacter(you);
  engine::GameObject* spot = scene->CreateGameObject("Spot");
  spot->transform().SetParent(&bat->transform(), false);
  spot->transform().SetLocalPosition({0, 1, 0.5f});
  bat->projectileSpot = &spot->transform();
  engine::GameObject* ballTemplate = templates.emplace_back(engine::GameObject::CreateDetached("Baseball")).get();
  // An offset the shot must not inherit: the local position of zero checked below shows that it
  // was placed on the spot.
  ballTemplate->transform().SetLocalPosition({5, 5, 5});
  bat->projectile = ballTemplate->AddComponent<Projectile>();

  // Outside Playing the shot is refused as a whole, with neither a projectile nor a sound.
  game->SetState(Game::States::Win);
  bat->ShootProjectile();
  EXPECT_EQ(spot->transform().childCount(), 0) << "nothing outside Playing";
  EXPECT_EQ(Channel("ShootBat", bat->gameObject()), nullptr);

  game->SetState(Game::States::Playing);
  bat->ShootProjectile();
  // A second shot without a frame between them must give a second copy, not move the first. Both
  // carry the holder, so that each shot knows who fired it.
  bat->ShootProjectile();
  ASSERT_EQ(spot->transform().childCount(), 2) << "the base Projectile's Shoot leaves it where it was made";
  Projectile* shot = spot->transform().GetChild(0)->GetComponent<Projectile>();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->character.Get(), you);
  EXPECT_EQ(shot->transform().localPosition(), glm::vec3(0));
  EXPECT_EQ(spot->transform().GetChild(1)->GetComponent<Projectile>()->character.Get(), you);
  EXPECT_NE(Channel("ShootBat", bat->gameObject()), nullptr);
}

TEST_F(WeaponTest, DropShrinksAtTheNextTweenUpdateAndColliderSwitches) {
  Weapon* knife = Spawn<Weapon>(*WeaponTemplate("AttKnife"));
  knife->Drop();
  // Drop only starts a tween, so the scale is unchanged until the next update. That single update
  // already takes it to zero.
  EXPECT_EQ(knife->transform().localScale(), glm::vec3(1));
  Frame();
  EXPECT_EQ(knife->transform().localScale(), glm::vec3(0));

  engine::Collider* collider = knife->GetComponentInChildren<engine::Collider>(true);
  knife->DeactivateCollider();
  EXPECT_FALSE(collider->enabled());
  // Reset switches the collider back on, which undoes DeactivateCollider.
  knife->Reset();
  EXPECT_TRUE(collider->enabled());
  engine::GameObject* bareTemplate = templates.emplace_back(engine::GameObject::CreateDetached("Bare")).get();
  // Has neither a clip nor a collider. Both calls have to cope with finding none, and the test
  // passes if they return.
  bareTemplate->AddComponent<Weapon>();
  Weapon* bare = Spawn<Weapon>(*bareTemplate);
  bare->Reset();  // no collider: nothing to do
  bare->DeactivateCollider();
}

}  // namespace
