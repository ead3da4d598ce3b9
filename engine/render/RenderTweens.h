#pragma once
// RenderTweens: named tweens of the render components' looks, on the tween module's TweenColor and
// TweenFloat (engine/tween/Tweens.h), so game code reads as it means:
//
//   engine::TweenMaterialColor(*bomb->GetComponentInChildren<engine::MeshRenderer>(), red, 0.25f);
//   engine::TweenLightIntensity(*warning, 0.0f, 0.5f).SetEase(engine::Ease::Linear);
//
// Each starts from the property's value when the tween begins, runs on the game clock unless the
// returned handle's SetUpdate(true) asks for real time, and stops silently when the component is
// destroyed. Colours are sRGB, as in content. A MeshRenderer's tween changes its own material only.

#include "engine/core/Color.h"
#include "engine/tween/Tweens.h"

namespace engine {

class Light;
class MeshRenderer;
class TextMesh;

/// The renderer's material colour (alpha included) to `to` over `duration` [Units: s].
Tween TweenMaterialColor(MeshRenderer& renderer, const Color& to, float duration);
/// The material's opacity to `to` [Limit: 0..1] (fades without touching the colour).
Tween TweenMaterialOpacity(MeshRenderer& renderer, float to, float duration);
/// The label's colour to `to`.
Tween TweenTextColor(TextMesh& label, const Color& to, float duration);
/// The light's colour to `to`.
Tween TweenLightColor(Light& light, const Color& to, float duration);
/// The light's intensity to `to` [Limit: >= 0].
Tween TweenLightIntensity(Light& light, float to, float duration);
/// A spot light's cone angle to `to` [Units: degrees] [Limit: 1..179].
Tween TweenSpotAngle(Light& light, float to, float duration);

}  // namespace engine
