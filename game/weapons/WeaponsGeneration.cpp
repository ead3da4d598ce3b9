/*
 * Fills the arena's weapon spots with random pedestals. Init collects the spots and fills each in
 * turn; later a pedestal whose timer has run out calls GenerateWeapon with its own index, so
 * nothing here polls. The lists hold handles, which is why entries are checked before use.
 */
#include "game/weapons/WeaponsGeneration.h"

#include <algorithm>

#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "game/core/Game.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponSocle.h"

ENGINE_REFLECT(WeaponsGeneration) { t.Field("weapons", &WeaponsGeneration::weapons); }

void WeaponsGeneration::Init(engine::Transform* weaponsSpotTransform) {
  _weaponSpots = weaponsSpotTransform;
  _spots.clear();
  _weaponSocles.clear();
  if (!weaponsSpotTransform) return;
  for (int i = 0; i < weaponsSpotTransform->childCount(); ++i) _spots.push_back(weaponsSpotTransform->GetChild(i));
  // Runs only after every spot is collected, because GenerateWeapon checks the index against
  // `_spots`.
  for (int i = 0; i < static_cast<int>(_spots.size()); ++i) GenerateWeapon(i);
}

void WeaponsGeneration::Reset() {
  if (engine::Transform* container = _weaponSpots.Get()) {
    // Objects are gathered first and destroyed afterwards, so the child lists do not change while
    // they are being walked.
    std::vector<engine::Handle<engine::GameObject>> doomed;
    for (int s = 0; s < container->childCount(); ++s) {
      engine::Transform* spot = container->GetChild(s);
      for (int c = 0; c < spot->childCount(); ++c) doomed.push_back(&spot->GetChild(c)->gameObject());
    }
    for (auto& object : doomed) engine::DestroyImmediate(object.Get());
  }
  _weaponSocles.clear();
}

void WeaponsGeneration::GenerateWeapon(int index) {
  // Drops dead entries and the spot's earlier one from the list only; the old pedestal object is
  // destroyed by its own ReactivateWeapon.
  std::erase_if(_weaponSocles,
                [index](const engine::Handle<WeaponSocle>& s) { return !s || s->indexSocle() == index; });
  if (weapons.empty() || index < 0 || index >= static_cast<int>(_spots.size())) return;
  engine::Transform* spot = _spots[index].Get();
  // Relies on Range excluding its upper bound: with 4 templates the index must stay within 0 to 3.
  engine::GameObject* chosen = weapons[engine::Random::Range(0, static_cast<int>(weapons.size()))].Get();
  if (!spot || !chosen) return;
  engine::GameObject* copy = engine::Instantiate(*chosen, spot);
  copy->transform().SetLocalPosition({0, 0, 0});
  WeaponSocle* socle = copy->GetComponent<WeaponSocle>();
  // A template without a WeaponSocle at its root leaves its copy on the spot, but unlisted and
  // without a trace event.
  if (!socle) return;
  socle->Init(this, index);
  _weaponSocles.push_back(socle);
  glm::vec3 p = spot->position();
  engine::Trace::Event("pedestal", {{"spot", index}, {"weapon", socle->weaponLabel}, {"pos", engine::Trace::Vec(p)}});
}

std::vector<WeaponSocle*> WeaponsGeneration::GetWeaponSocles() const {
  std::vector<WeaponSocle*> out;
  for (auto& s : _weaponSocles)
    if (WeaponSocle* socle = s.Get()) out.push_back(socle);
  return out;
}

Weapon* WeaponsGeneration::GetRandomWeapon() {
  if (weapons.empty()) return nullptr;
  engine::GameObject* chosen = weapons[engine::Random::Range(0, static_cast<int>(weapons.size()))].Get();
  if (!chosen) return nullptr;
  Weapon* display = chosen->GetComponentInChildren<Weapon>(true);
  if (!display || !GAME || !GAME->trash()) return nullptr;
  Weapon* copy = engine::Instantiate(*display, GAME->trash());
  copy->gameObject().SetActive(false);
  return copy;
}
