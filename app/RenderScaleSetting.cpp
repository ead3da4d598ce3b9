/*
 * Picks the render scale for a run; both paths pass through ClampRenderScale, so a command-line
 * value is stored already clamped.
 */
#include "app/RenderScaleSetting.h"

#include "engine/render/RenderScale.h"
#include "engine/storage/KeyValueStore.h"

float ResolveRenderScale(std::optional<float> commandLine, engine::KeyValueStore& store) {
  if (commandLine) {
    const float scale = engine::ClampRenderScale(*commandLine);
    store.SetFloat(engine::kRenderScalePreference, scale);
    store.Save();
    return scale;
  }
  return engine::ClampRenderScale(store.GetFloat(engine::kRenderScalePreference, 0.0f));
}
