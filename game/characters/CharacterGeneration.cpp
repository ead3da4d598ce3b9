/*
 * Spawning walks the start points once and fills two parallel lists, the fighters and the points
 * they came from. The lookup finds a fighter's index in the first list and reads the same index in
 * the second, so both grow and empty together.
 */
#include "game/characters/CharacterGeneration.h"

#include "engine/core/Instantiate.h"
#include "game/characters/Character.h"

ENGINE_REFLECT(CharacterGeneration) {
  t.Field("character", &CharacterGeneration::character);
  t.Field("startPoints", &CharacterGeneration::startPoints);
  t.Field("colors", &CharacterGeneration::colors);
}

void CharacterGeneration::Init() {
  engine::Transform* points = startPoints.Get();
  engine::GameObject* fighterTemplate = character.Get();
  if (!points || !fighterTemplate) return;
  size_t n = 0;
  for (int i = 0; i < points->childCount(); ++i) {
    engine::Transform* point = points->GetChild(i);
    if (!point->gameObject().activeSelf()) continue;  // skipped points do not use up a colour
    engine::GameObject* copy =
        engine::Instantiate(*fighterTemplate, point->position(), glm::quat(1, 0, 0, 0), &transform());
    Character* fighter = copy ? copy->GetComponent<Character>() : nullptr;
    if (!fighter) continue;
    // With three colours the fourth fighter has n = 3, and 3 % 3 = 0 gives it the first colour
    // again. The empty test also keeps the modulo from dividing by zero.
    if (!colors.empty()) fighter->InitColor(colors[n % colors.size()]);
    fighter->InitFootPrints();
    _characters.push_back(fighter);
    _startPointOf.push_back(point);
    ++n;
  }
}

void CharacterGeneration::Reset() {
  for (auto& c : _characters)
    if (Character* fighter = c.Get()) engine::DestroyImmediate(&fighter->gameObject());
  _characters.clear();
  _startPointOf.clear();
}

engine::Transform* CharacterGeneration::GetStartPoint(const Character& fighter) const {
  for (size_t i = 0; i < _characters.size(); ++i)
    if (_characters[i].Get() == &fighter) return _startPointOf[i].Get();
  return nullptr;
}
