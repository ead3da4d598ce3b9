// Weapon handling of the fighter: taking a weapon by touch or from a victim, making the held copies
// from the catalogue under the hands, removing them, and the squash played when a weapon is taken.
//
// The held copies go under the hands' "weaponPos" holders when the fighter's model has them (the
// grip point inside the hand), else under the hand bones themselves;
// a model without hand bones uses its own "weaponPos" (or its root).

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/bonuses/BonusBehaviour.h"
#include "game/characters/AnimatorManager.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VdGameObjectExtensions.h"
#include "game/weapons/Weapon.h"

namespace {
/// The grip point of a hand: its "weaponPos" child when it has one, else the hand itself.
engine::Transform* GripOf(engine::Transform* hand) {
  if (engine::GameObject* holder = VdGameObjectExtensions::GetChildGameObjectByNameRec(hand->gameObject(), "weaponPos"))
    return &holder->transform();
  return hand;
}
}  // namespace

bool Character::HasWeapon() const { return !_weapons.empty() && _weapons.front(); }

void Character::EquipWeapon(Weapon& weapon) {
  _isMoving = false;
  if (_collider) _collider->SetEnabled(false);
  if (_rigidbody) _rigidbody->SetIsKinematic(true);
  _isControlable = false;
  Shake();
  for (auto& held : _weapons)
    if (held) held->Drop();
  engine::Handle<Character> self = this;
  weapon.GiveTo(*this).OnComplete([self] {
    Character* c = self.Get();
    if (!c) return;
    if (c->_rigidbody) c->_rigidbody->SetIsKinematic(false);
    if (c->_collider) c->_collider->SetEnabled(true);
    c->_isControlable = true;
    engine::GameObject* fx = RESOURCESMANAGER ? RESOURCESMANAGER->GetPrefab("Activate") : nullptr;
    if (fx)
      engine::Instantiate(*fx, c->transform().position() + glm::vec3(0, 0.3f, 0), c->transform().rotation(),
                          GAME ? GAME->trash() : nullptr);
  });
}

void Character::StealWeapon(Character& victim) {
  const auto& loot = victim._weapons;
  bool holds = (!loot.empty() && loot[0]) || (loot.size() > 1 && loot[1]);
  if (!holds) return;
  _isMoving = false;
  _isControlable = false;
  SetAnimationTrigger("NewWeapon");
  Shake();
  for (auto& held : _weapons)
    if (held) held->Drop();
  // The first entry is the one handed over; when it is gone the second one stands in for it.
  Weapon* taken = loot[0] ? loot[0].Get() : loot[1].Get();
  engine::Handle<Character> self = this;
  taken->GiveTo(*this).OnComplete([self] {
    if (Character* c = self.Get()) c->_isControlable = true;
  });
}

void Character::SetWeapon(Weapon& weapon) {
  AnimatorManager* manager = animatorManager();
  engine::Animator* anim = manager ? manager->animator() : nullptr;
  if (anim) anim->SetEnabled(false);
  Boost(0);
  // The catalogue copy is looked up before the old copies go: `weapon` may be one of them.
  Weapon* source = RESOURCESMANAGER ? RESOURCESMANAGER->GetWeapon(&weapon) : nullptr;
  if (!source) source = &weapon;
  std::string kind = source->WeaponKind();
  auto clip = source->animationClip;
  float animationSpeed = source->animationSpeed;
  Weapon::WeaponPosition position = source->weaponPosition;
  RemoveWeapons();
  if (manager) manager->ChangeClip("Attack", clip);
  SetAnimationInt("WalkSpeed", animationSpeed);
  switch (position) {
    case Weapon::WeaponPosition::Right:
      AddWeapon(*source, _handRight.Get());
      break;
    case Weapon::WeaponPosition::Left:
      AddWeapon(*source, _handLeft.Get());
      break;
    case Weapon::WeaponPosition::Both:
      AddWeapon(*source, _handLeft.Get());
      AddWeapon(*source, _handRight.Get());
      break;
  }
  if (engine::Trace::enabled()) engine::Trace::Event("equip", {{"name", _infos.name}, {"weapon", kind}});
  if (!_isAlive) return;
  engine::Handle<Character> self = this;
  InvokeCallback(0, [self] {
    Character* c = self.Get();
    if (!c) return;
    AnimatorManager* m = c->animatorManager();
    if (engine::Animator* a = m ? m->animator() : nullptr) {
      a->Rebind();
      a->SetEnabled(true);
    }
    c->SetAnimationTrigger("NewWeapon");
    if (!c->IsPlayer()) c->SetAnimationBool("Moving", true);
  });
}

void Character::AddWeapon(const Weapon& weapon, engine::Transform* hand) {
  // A model without that hand bone holds the weapon at its own grip point.
  engine::Transform* parent = GripOf(hand ? hand : &transform());
  Weapon* copy = engine::Instantiate(weapon, parent);
  copy->gameObject().SetName(WEAPON_NAME);
  copy->SetCharacter(this);
  copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  copy->transform().SetLocalPosition(glm::vec3(0));
  if (_bonusBehaviour && _bonusBehaviour->biggerWeapons && copy->transform().childCount() > 0) {
    engine::Transform* model = copy->transform().GetChild(0);
    model->SetLocalScale(model->localScale() * 1.5f);
  }
  copy->transform().SetLocalScale(glm::vec3(1));
  _action = copy->GetEvent();
  _weapons.push_back(copy);
}

void Character::RemoveWeapons() {
  for (auto& held : _weapons)
    if (held) engine::Destroy(&held->gameObject());
  _weapons.clear();
  if (AnimatorManager* m = animatorManager()) m->ChangeClip("Attack", walkClip);
}

void Character::Shake() {
  engine::KillTweens(transform(), true);
  glm::vec3 s = transform().localScale();
  transform().SetLocalScale(s * 0.7f);
  engine::TweenScale(transform(), s, 1).SetEase(engine::Ease::OutElastic);
}
