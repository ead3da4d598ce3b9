/*
 * Works as a chain: the playing state starts a repeating timer, each tick places the warning light
 * and starts its tweens, and the end of the cone's tween calls Strike. Strike reads the light's
 * position again to place the thunder, so the light must stay put during the warning.
 */
#include "game/hazards/ThunderGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTweens.h"
#include "game/core/ResourcesManager.h"
#include "game/hazards/HazardSound.h"

ENGINE_REFLECT(ThunderGenerator) {
  t.Field("target", &ThunderGenerator::target);
  t.Operation("GenerateThunder", &ThunderGenerator::GenerateThunder);
}

void ThunderGenerator::Awake() {
  VDBehaviour::Awake();
  _subscription.Subscribe(GAME.Get(), [this](Game::States s) { Launch(s); });
}

void ThunderGenerator::OnDestroy() {
  CancelInvoke();
  _subscription.Unsubscribe();
  VDBehaviour::OnDestroy();
}

void ThunderGenerator::Launch(Game::States state) {
  if (state != Game::States::Playing) return;
  InvokeRepeating("GenerateThunder", FIRST_DELAY, PERIOD);
}

void ThunderGenerator::GenerateThunder() {
  engine::Light* light = target.Get();
  // No light means no strike either, because the light's tween is what triggers it.
  if (!light) return;
  // The last warning left the light at its final brightness and cone, so both start again from
  // zero.
  light->SetIntensity(0);
  light->SetSpotAngle(0);
  light->SetEnabled(true);
  const glm::vec2 p = engine::Random::InsideUnitCircle() * MAP_RADIUS;
  light->transform().SetPosition(glm::vec3(p.x, LIGHT_HEIGHT, p.y));
  // Brightness peaks at 2 s and the strike follows at 2.5 s, inside the 3 s period: a warning
  // begun at 3 s strikes at 5.5 s, before the next begins at 6 s.
  engine::TweenLightIntensity(*light, LIGHT_INTENSITY, INTENSITY_TIME);
  // The light is the generator's child: when the arena goes, the tween goes with it and its
  // completion never runs.
  engine::TweenSpotAngle(*light, LIGHT_SPOT_ANGLE, SPOT_ANGLE_TIME).OnComplete([this] { Strike(); });
}

void ThunderGenerator::Strike() {
  engine::Light* light = target.Get();
  if (!light) return;
  light->SetEnabled(false);
  engine::GameObject* prefab =
      RESOURCESMANAGER ? RESOURCESMANAGER->GetPrefab(ResourcesManager::THUNDER_PREFAB) : nullptr;
  if (!prefab) return;
  engine::GameObject* strike =
      engine::Instantiate(*prefab, light->transform().position(), glm::quat(1, 0, 0, 0), &transform());
  PlayHazardSound("Thunder", strike->transform());
}
