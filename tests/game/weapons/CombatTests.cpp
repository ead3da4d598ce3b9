// The fighter's side of weapons: the contact rules, armour, knock-outs, deaths and the end of a game,
// and the weapon handling that makes the held copies. These run the game's real fighter link.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/bonuses/BonusBehaviour.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/ui/MenuGame.h"
#include "game/ui/UIRescue.h"
#include "game/weapons/FighterLink.h"
#include "game/weapons/Weapon.h"
#include "tests/game/weapons/WeaponsFixture.h"

struct CharacterTestAccess {
  static void Hold(Character& fighter, Weapon& weapon) { fighter._weapons.push_back(&weapon); }
  static void Touch(Character& fighter, engine::Collider& other) { fighter.OnTriggerEnter(other); }
};

namespace {

class CombatTest : public WeaponsFixture {
 protected:
  void SetUp() override {
    WeaponsFixture::SetUp();
    FighterLink::Use(nullptr);  // the real fighter operations
  }
  /// A held copy of a fresh weapon kind under `owner` (none: lying loose, ownerless).
  Weapon* WeaponOf(Character* owner, const std::string& clip = "AttSpear") {
    Weapon* w = Spawn<Weapon>(*WeaponTemplate(clip), owner ? &owner->transform() : nullptr);
    if (owner) {
      w->SetCharacter(owner);
      CharacterTestAccess::Hold(*owner, *w);
    }
    return w;
  }
  /// Fighters made after play began: they are given control (their invincibility then runs out).
  void Ready(std::initializer_list<Character*> fighters) {
    for (Character* c : fighters) c->SetIsControlable(true);
    Frame();
  }
  static engine::Collider& TriggerOf(Weapon& w) { return *w.GetComponentInChildren<engine::Collider>(true); }
};

TEST_F(CombatTest, ContactRulesOrderAndExceptions) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Character* razor = MakeFighter("Razor", {3, 0, 0});
  Character* kim = MakeFighter("Kim", {-3, 0, 0});
  Ready({you, razor, kim});
  Weapon* ownSpear = WeaponOf(razor);
  Weapon* kimsAxe = WeaponOf(kim, "AttAxe");

  CharacterTestAccess::Touch(*razor, TriggerOf(*ownSpear));
  EXPECT_TRUE(razor->isAlive()) << "its own weapon does nothing";

  kim->SetIsAlive(false);
  CharacterTestAccess::Touch(*razor, TriggerOf(*kimsAxe));
  EXPECT_TRUE(razor->isAlive()) << "a dead owner's weapon does nothing";
  kim->SetIsAlive(true);

  Weapon* yours = WeaponOf(you, "AttKnife");
  CharacterTestAccess::Touch(*razor, TriggerOf(*yours));
  EXPECT_FALSE(razor->isAlive()) << "an enemy's weapon kills";
  EXPECT_FLOAT_EQ(you->infos().score, 1);
  EXPECT_FLOAT_EQ(kim->infos().score, 0);

  // An ownerless weapon is taken: it flies to the hand and fresh copies of its kind are held.
  Weapon* loose = WeaponOf(nullptr, "AttHammer");
  loose->transform().SetPosition({-3, 0.5f, 1});
  CharacterTestAccess::Touch(*kim, TriggerOf(*loose));
  EXPECT_FALSE(kim->isControlable()) << "held still while the weapon flies";
  Run(0.3f);
  EXPECT_TRUE(kim->isControlable());
  ASSERT_TRUE(kim->HasWeapon());
  EXPECT_EQ(kim->GetWeapon()->WeaponKind(), "Hammer");
  EXPECT_EQ(kim->GetWeapon()->character(), kim);
  EXPECT_EQ(kim->GetWeapon()->transform().parent()->gameObject().name(), "weaponPos");
}

TEST_F(CombatTest, ArmourAbsorbsOneHitThenInvincibilityThenAHitKills) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Weapon* spear = WeaponOf(you);
  // The fighter finds its bonus state when it is made: this one wears armour from the start.
  engine::GameObject* armoured = scene->CreateGameObject("Armoured");
  armoured->transform().SetPosition({3, 0, 0});  // out of the spear's reach until touched
  armoured->SetActive(false);
  armoured->AddComponent<BonusBehaviour>()->armor = true;
  armoured->AddComponent<engine::CapsuleCollider>();
  Character* tank = armoured->AddComponent<Character>();
  armoured->SetActive(true);
  tank->Init("Tank");
  templates.push_back(engine::GameObject::CreateDetached("BreakArmor"));
  catalogue->prefabs.push_back({"BreakArmor", templates.back().get()});
  Ready({you, tank});
  ASSERT_TRUE(armoured->GetComponent<BonusBehaviour>()->armor);
  const int trashBefore = trash()->childCount();

  CharacterTestAccess::Touch(*tank, TriggerOf(*spear));
  EXPECT_TRUE(tank->isAlive());
  ASSERT_EQ(trash()->childCount(), trashBefore + 1);
  EXPECT_EQ(trash()->GetChild(trashBefore)->gameObject().name(), "BreakArmor") << "the effect goes with the game";
  EXPECT_FALSE(armoured->GetComponent<BonusBehaviour>()->armor);
  EXPECT_FLOAT_EQ(tank->timerInvicibility(), 1.5f);
  Run(1.0f);
  CharacterTestAccess::Touch(*tank, TriggerOf(*spear));
  EXPECT_TRUE(tank->isAlive()) << "still invincible";
  Run(0.6f);
  CharacterTestAccess::Touch(*tank, TriggerOf(*spear));
  EXPECT_FALSE(tank->isAlive());
}

TEST_F(CombatTest, KnockOutCooldownAndColourRestore) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Character* razor = MakeFighter("Razor", {3, 0, 0});
  engine::GameObject* skin = scene->CreateGameObject("Skin");
  skin->transform().SetParent(&razor->transform(), false);
  razor->bodyParts.push_back(skin->AddComponent<engine::MeshRenderer>());
  razor->InitColor(engine::Color{0.8f, 0.4f, 0.2f, 1});
  Run(10 - engine::Time::time());

  EXPECT_TRUE(razor->KnockOut(3, "Ball"));
  EXPECT_FALSE(razor->isControlable());
  EXPECT_NEAR(skin->GetComponent<engine::MeshRenderer>()->color().r, 0.4f, 1e-5f) << "darkened to half";
  Run(3.1f);
  EXPECT_TRUE(razor->isControlable());
  EXPECT_NEAR(skin->GetComponent<engine::MeshRenderer>()->color().r, 0.8f, 1e-5f) << "its colour is back";

  Run(14 - engine::Time::time());
  EXPECT_FALSE(razor->KnockOut(0.5f, "Ball"));
  EXPECT_TRUE(razor->isControlable()) << "within 5 s of the first: ignored";
  Run(15.5f - engine::Time::time());
  EXPECT_TRUE(razor->KnockOut(0.5f, "Ball"));
  EXPECT_FALSE(razor->isControlable()) << "after the cooldown: accepted";
  (void)you;
}

TEST_F(CombatTest, ComboTextIsPerfectUnderFourTenthsOfASecond) {
  Character* you = MakeFighter("You", {0, 0, 0});
  struct Case {
    float sinceLastKill;
    bool perfect;
  };
  for (const Case& c : {Case{0.3f, true}, Case{0.5f, false}, Case{0.39f, true}, Case{2, false}}) {
    Character::lastKillTime = engine::Time::time() - c.sinceLastKill;
    Character::lastComboText.clear();
    you->CheckCombos(you);
    if (c.perfect)
      EXPECT_EQ(Character::lastComboText, "PERFECT") << c.sinceLastKill;
    else
      EXPECT_TRUE(Character::lastComboText == "NICE" || Character::lastComboText == "WOW" ||
                  Character::lastComboText == "GOOD")
          << c.sinceLastKill << " " << Character::lastComboText;
  }
  Character::lastComboText.clear();
  you->CheckCombos(nullptr);
  EXPECT_TRUE(Character::lastComboText.empty()) << "only the player's kills";
}

TEST_F(CombatTest, ThePlayersFatalBlowIsDeclinedAndEndsTheGame) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Character* razor = MakeFighter("Razor", {3, 0, 0});
  Ready({you, razor});
  Weapon* axe = WeaponOf(razor, "AttAxe");
  ASSERT_EQ(game->state(), Game::States::Playing);
  CharacterTestAccess::Touch(*you, TriggerOf(*axe));
  EXPECT_FALSE(you->isAlive()) << "the rescue is declined";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "the clock runs again";
  EXPECT_FLOAT_EQ(razor->infos().score, 1);
  EXPECT_EQ(game->state(), Game::States::Win) << "the player's death ends the game";
}

// The player's fatal blow with the in-game rescue prompt in the scene: the clock stops until the
// prompt answers, a second blow meanwhile does not open a second offer, and the end of the game
// waits for the answer even when the last enemy fell in the same step (ending it at once would
// leave the prompt open over the end screen with the clock stopped for good).
class RescueTest : public CombatTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RescueTest, ThePromptHoldsTheDeathAndTheEndOfTheGameUntilItAnswers) {
  const bool accept = GetParam();
  engine::GameObject* inGame = scene->CreateGameObject("InGame");
  game->menuGame = inGame->AddComponent<MenuGame>();
  engine::GameObject* prompt = scene->CreateGameObject("UIRescue");
  prompt->transform().SetParent(&inGame->transform(), false);
  UIRescue* rescue = prompt->AddComponent<UIRescue>();
  game->menuGame->uiRescue = rescue;
  Character* you = MakeFighter("You", {0, 0, 0});
  Character* razor = MakeFighter("Razor", {3, 0, 0});
  Ready({you, razor});
  Weapon* axe = WeaponOf(razor, "AttAxe");
  Weapon* mine = WeaponOf(you, "AttSpear");

  CharacterTestAccess::Touch(*you, TriggerOf(*axe));
  EXPECT_TRUE(you->isAlive()) << "the prompt is open";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "the clock stopped";
  CharacterTestAccess::Touch(*you, TriggerOf(*axe));    // a second blow in the same step
  razor->Die(razor->transform().position(), mine, 30);  // the last enemy falls too
  EXPECT_FALSE(razor->isAlive());
  EXPECT_EQ(game->state(), Game::States::Playing) << "the game waits for the prompt";

  if (accept)
    rescue->Hide(true);
  else
    rescue->NoThanks();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "the clock runs again";
  EXPECT_EQ(you->isAlive(), accept);
  if (accept) {
    EXPECT_TRUE(you->isControlable());
    EXPECT_FLOAT_EQ(you->timerInvicibility(), 3);
  } else {
    EXPECT_EQ(game->state(), Game::States::Win) << "the declined blow kills and ends the game";
  }
  rescue->Hide(false);  // a stray answer after the first calls nothing
  EXPECT_EQ(you->isAlive(), accept) << "answered once";
}

INSTANTIATE_TEST_SUITE_P(Answers, RescueTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& answer) {
  return answer.param ? "Accepted" : "Declined";
});

TEST_F(CombatTest, SetWeaponMakesFreshCopiesAndResetsTheSharedSpeed) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Character* razor = MakeFighter("Razor", {3, 0, 0});
  Weapon* swords = WeaponOf(nullptr, "AttSwords");
  swords->weaponPosition = Weapon::WeaponPosition::Both;
  swords->speedDelta = 0.8f;
  Character::SPEED = 3;
  razor->SetWeapon(*swords);
  EXPECT_FLOAT_EQ(Character::SPEED, Character::INITIAL_SPEED) << "for every fighter";
  ASSERT_TRUE(razor->HasWeapon());
  Weapon* held = razor->GetWeapon();
  EXPECT_NE(held, swords) << "a fresh copy, not the one given";
  EXPECT_EQ(held->gameObject().name(), Character::WEAPON_NAME);
  EXPECT_EQ(held->character(), razor);
  EXPECT_FLOAT_EQ(razor->GetSpeed(), Character::INITIAL_SPEED * 0.8f);
  razor->SetWeapon(*swords);
  Frame();
  int copies = 0;
  for (auto* w : razor->gameObject().GetComponentsInChildren<Weapon>(true)) copies += w->character() == razor;
  EXPECT_EQ(copies, 2) << "two hands, and the old copies are gone";
  EXPECT_FALSE(you->HasWeapon());
  EXPECT_FLOAT_EQ(you->GetWeaponZoom(), 1);
}

}  // namespace

namespace {

TEST_F(CombatTest, AKillTracesCreditsSoundsAndPushesTheRagdollOnTheSpine) {
  const std::string tracePath = (root / "trace.jsonl").string();
  ASSERT_TRUE(engine::Trace::Open(tracePath));
  Character* you = MakeFighter("You", {0, 0, 0});

  engine::GameObject* object = scene->CreateGameObject("Razor");
  object->SetActive(false);
  object->transform().SetPosition({2, 0, 0});
  object->AddComponent<engine::Rigidbody>();
  object->AddComponent<engine::CapsuleCollider>();
  engine::GameObject* hips = scene->CreateGameObject("Hips");
  hips->transform().SetParent(&object->transform(), false);
  engine::GameObject* spine = scene->CreateGameObject("mixamorig:Spine2");
  spine->transform().SetParent(&hips->transform(), false);
  spine->transform().SetLocalPosition({0, 1.2f, 0});
  auto* spineBody = spine->AddComponent<engine::Rigidbody>();
  spine->AddComponent<engine::SphereCollider>()->SetRadius(0.15f);
  Character* razor = object->AddComponent<Character>();
  razor->ragdoll = &hips->transform();
  object->SetActive(true);
  razor->Init("Razor");
  Ready({you, razor});
  ASSERT_TRUE(spineBody->isKinematic()) << "the ragdoll is off while alive";

  Weapon* spear = WeaponOf(you, "AttSpear");
  CharacterTestAccess::Touch(*razor, TriggerOf(*spear));
  Weapon* bat = WeaponOf(nullptr, "AttBat");
  you->SetWeapon(*bat);
  engine::Trace::Close();

  EXPECT_FALSE(razor->isAlive());
  EXPECT_FLOAT_EQ(you->infos().score, 1);
  EXPECT_FALSE(spineBody->isKinematic()) << "the ragdoll is on";
  EXPECT_NE(Channel("KillSpear", spear->gameObject()), nullptr) << "the spear's kill sound was asked for by name";
  Frame();
  const glm::vec3 v = spineBody->velocity();
  EXPECT_GT(v.y, 0) << "pushed up";
  EXPECT_GT(v.x, 0) << "and away from the killer";

  std::ifstream trace(tracePath);
  std::string line, all;
  while (std::getline(trace, line)) all += line + "\n";
  EXPECT_NE(all.find(R"("ev":"kill","killer":"You","victim":"Razor","weapon":"Spear")"), std::string::npos) << all;
  EXPECT_NE(all.find(R"("ev":"equip","name":"You","weapon":"Bat")"), std::string::npos) << all;
}

}  // namespace

namespace {

// The steal bonus, through a kill: the player's fighter with it takes its victim's first weapon. The
// victim's copy flies to the thief and is destroyed half-way (the thief is handed fresh copies), yet
// the flight's completion still gives the thief control back. Without the bonus, for a bot's kill,
// or from an unarmed victim, nothing is taken and control is never taken away.
TEST_F(CombatTest, TheStealBonusTakesTheVictimsWeaponAndHandsControlBack) {
  struct Case {
    const char* name;
    bool bonus;
    bool botKills;
    bool victimArmed;
    const char* killerKindAfter;
  };
  const Case cases[] = {
      {"steals", true, false, true, "Axe"},
      {"no bonus", false, false, true, "Spear"},
      {"unarmed victim", true, false, false, "Spear"},
      {"a bot's kill", true, true, true, "Spear"},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Character* you = MakeFighter(std::string("You ") + c.name, {x, 0, 0}, true);
    if (fighterCount > 1) player->SetCharacter(you);
    you->GetComponent<BonusBehaviour>()->stealWeapon = c.bonus;
    Character* bot = MakeFighter(std::string("Bot ") + c.name, {x + 3, 0, 0}, true);
    bot->GetComponent<BonusBehaviour>()->stealWeapon = c.bonus;  // a bot's flag is not the player's bonus
    Character* victim = MakeFighter(std::string("Victim ") + c.name, {x + 1.5f, 0, 2});
    Ready({you, bot, victim});
    Character* killer = c.botKills ? bot : you;
    Weapon* spear = WeaponOf(killer, "AttSpear");
    engine::Handle<Weapon> loot = c.victimArmed ? WeaponOf(victim, "AttAxe") : nullptr;

    CharacterTestAccess::Touch(*victim, TriggerOf(*spear));
    ASSERT_FALSE(victim->isAlive());
    const bool steals = std::string(c.killerKindAfter) != "Spear";
    EXPECT_EQ(killer->isControlable(), !steals) << "held still only while a stolen weapon flies";
    Run(0.3f);
    EXPECT_TRUE(killer->isControlable());
    ASSERT_TRUE(killer->HasWeapon());
    EXPECT_EQ(killer->GetWeapon()->WeaponKind(), c.killerKindAfter);
    EXPECT_EQ(killer->GetWeapon()->character(), killer);
    if (steals) {
      EXPECT_FALSE(loot) << "the victim's copy is gone: the thief holds a fresh one";
      EXPECT_NE(killer->GetWeapon(), spear);
    } else if (c.victimArmed) {
      EXPECT_TRUE(loot) << "the victim keeps its weapon";
    }
    x += 10;
  }
}

// The bigger-weapons bonus: every held copy's model (its first child) is 1.5 times the template's,
// while the copy itself keeps scale 1, in both hands and for a stolen weapon too.
TEST_F(CombatTest, TheBiggerWeaponsBonusDrawsEveryHeldModelOneAndAHalfTimesLarger) {
  Character* you = MakeFighter("You", {0, 0, 0}, true);
  Character* razor = MakeFighter("Razor", {3, 0, 0}, true);
  Character* kim = MakeFighter("Kim", {0, 0, 3});
  Ready({you, razor, kim});
  auto* big = you->GetComponent<BonusBehaviour>();
  big->biggerWeapons = true;
  engine::GameObject* swords = WeaponTemplate("AttSwords");
  swords->GetComponent<Weapon>()->weaponPosition = Weapon::WeaponPosition::Both;
  swords->transform().GetChild(0)->SetLocalScale({1, 2, 0.5f});
  const glm::vec3 templateModel = swords->transform().GetChild(0)->localScale();

  you->SetWeapon(*swords->GetComponent<Weapon>());
  razor->SetWeapon(*swords->GetComponent<Weapon>());
  int copies = 0;
  for (Weapon* w : you->gameObject().GetComponentsInChildren<Weapon>(true)) {
    ++copies;
    EXPECT_EQ(w->transform().localScale(), glm::vec3(1)) << "the copy itself";
    EXPECT_EQ(w->transform().GetChild(0)->localScale(), templateModel * 1.5f) << "its model";
  }
  EXPECT_EQ(copies, 2) << "both hands";
  EXPECT_EQ(razor->GetWeapon()->transform().GetChild(0)->localScale(), templateModel) << "no bonus, template size";

  // A stolen weapon comes bigger too: it is a fresh copy made under the bonus.
  big->stealWeapon = true;
  Weapon* axe = WeaponOf(kim, "AttAxe");
  const glm::vec3 axeModel = axe->transform().GetChild(0)->localScale();
  CharacterTestAccess::Touch(*kim, TriggerOf(*you->GetWeapon()));
  ASSERT_FALSE(kim->isAlive());
  Run(0.3f);
  ASSERT_EQ(you->GetWeapon()->WeaponKind(), "Axe");
  EXPECT_EQ(you->GetWeapon()->transform().GetChild(0)->localScale(), axeModel * 1.5f);
}

}  // namespace
