/*
 * Colours a renderer from another renderer or from a random gradient point. RandomColor paints in
 * Awake, while CopyColor waits for a callback scheduled in Start, and Evaluate does the gradient
 * sampling for RandomColor.
 */
#include "game/characters/ColorHelpers.h"

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"

ENGINE_REFLECT(CopyColor) {
  t.Field("indexMaterial", &CopyColor::indexMaterial);
  t.Field("indexToMaterial", &CopyColor::indexToMaterial);
  t.Field("priority", &CopyColor::priority);
  t.Field("colorOffset", &CopyColor::colorOffset);
  t.Field("toCopy", &CopyColor::toCopy);
}

ENGINE_REFLECT(RandomColor) {
  t.Field("gradient", &RandomColor::gradient);
  t.Field("materialIndex", &RandomColor::materialIndex);
}

void CopyColor::Start() {
  // At a frame length of 0.02 s, priority 3 waits 0.06 s. Both renderers are looked up when the
  // callback runs, so the copy takes the colour the source has at that moment.
  InvokeCallback(engine::Time::deltaTime() * static_cast<float>(priority), [this] {
    auto* mine = GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer* source = toCopy.Get();
    if (!mine || !source || indexMaterial != 0 || indexToMaterial != 0) return;
    engine::Color c = source->color();
    mine->SetColor({c.r + colorOffset.r, c.g + colorOffset.g, c.b + colorOffset.b, c.a + colorOffset.a});
  });
}

engine::Color ColorGradient::Evaluate(float t) const {
  if (keys.empty()) return engine::Color::White();
  if (t <= keys.front().time) return keys.front().color;
  // Keys must be in ascending time, because the first key at or after t closes the segment. With
  // keys at 0.2 and 0.6, t = 0.3 gives f = 0.1 / 0.4 = 0.25.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
      return engine::Color::Lerp(keys[i - 1].color, keys[i].color, f);
    }
  }
  return keys.back().color;
}

void RandomColor::Awake() {
  VDBehaviour::Awake();
  float t = engine::Random::Range(0.0f, 1.0f);
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (renderer && materialIndex == 0) renderer->SetColor(gradient.Evaluate(t));
}
