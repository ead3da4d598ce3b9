/*
 * Keeps a copy of a shadow template under its owner by casting a ray downwards. Awake builds the
 * layer mask, Start makes the copy, and Update calls Refresh at intervals. The methods share the
 * copy's handle and check it before use, as it is empty before Start and when no template is set.
 */
#include "game/characters/ShadowDisplay.h"

#include <algorithm>
#include <optional>

#include "engine/core/Instantiate.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

ENGINE_REFLECT(ShadowDisplay) {
  t.Field("shadow", &ShadowDisplay::shadow);
  t.Field("maxSize", &ShadowDisplay::maxSize);
  t.Field("maxDistance", &ShadowDisplay::maxDistance);
}

engine::GameObject* ShadowDisplay::shadowInstance() const { return _shadow.Get(); }

void ShadowDisplay::Awake() {
  VDBehaviour::Awake();
  // The game's floors are on "Ground"; props placed by hand are on "Default".
  _layerMask |= engine::Layers::GetMask({"Default", "Ground"});
}

void ShadowDisplay::Start() {
  if (engine::GameObject* t = shadow.Get()) _shadow = engine::Instantiate(*t, &transform());
}

void ShadowDisplay::Update() {
  // OnEnable resets the counter, so the first automatic refresh comes on the fifth update after
  // enabling.
  if (++_refresh % 5 == 0) Refresh();
}

void ShadowDisplay::Refresh() {
  engine::GameObject* s = _shadow.Get();
  if (!s) return;
  const std::optional<engine::RaycastHit> hit =
      engine::Physics::Raycast(transform().position(), {0, -1, 0}, maxDistance, {.layerMask = _layerMask});
  if (hit) {
    s->transform().SetPosition(hit->point + glm::vec3(0, 1.0f / 50.0f, 0));
    // With maxSize 1, a height of 4 gives 0.25, while 0.5 would give 2 and is capped to 1. Zero
    // distance is handled apart to avoid dividing by it.
    float size = hit->distance > 0 ? std::min(maxSize, 1.0f / hit->distance) : maxSize;
    s->transform().SetLocalScale(glm::vec3(size));
  } else {
    // Zero scale hides the shadow but leaves it active, so the next hit only has to set a size.
    s->transform().SetLocalScale(glm::vec3(0));
  }
}

void ShadowDisplay::OnEnable() {
  if (engine::GameObject* s = _shadow.Get()) s->SetActive(true);
  _refresh = 0;
}

void ShadowDisplay::OnDisable() {
  if (engine::GameObject* s = _shadow.Get()) s->SetActive(false);
}
