/*
 * Starts a repeating shot when the game plays. Each shot draws one random point and sets off two
 * independent sequences towards it, the light's tweens and the bomb's jump. Either can run without
 * the other, and their completions go through handles in case the object has gone by then.
 */
#include "game/hazards/Canon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTweens.h"
#include "engine/tween/Tweens.h"
#include "game/core/ResourcesManager.h"

ENGINE_REFLECT(Canon) {
  t.Field("target", &Canon::target);
  t.Operation("Shoot", &Canon::Shoot);
}

void Canon::Awake() {
  VDBehaviour::Awake();
  _subscription.Subscribe(GAME.Get(), [this](Game::States s) { Launch(s); });
}

void Canon::OnDestroy() {
  CancelInvoke();
  _subscription.Unsubscribe();
  VDBehaviour::OnDestroy();
}

void Canon::Launch(Game::States state) {
  if (state != Game::States::Playing) return;
  InvokeRepeating("Shoot", 0, PERIOD);
}

void Canon::Shoot() {
  engine::Light* light = target.Get();
  if (light) {
    light->SetIntensity(0);
    light->SetSpotAngle(0);
    light->SetEnabled(true);
  }
  engine::GameObject* prefab = RESOURCESMANAGER ? RESOURCESMANAGER->GetPrefab(ResourcesManager::BOMB_PREFAB) : nullptr;
  engine::GameObject* bomb = nullptr;
  if (prefab)
    bomb = engine::Instantiate(*prefab, transform().position(), glm::quat(1, 0, 0, 0), GAME ? GAME->trash() : nullptr);
  // Light and bomb must share this one draw, or the warning would mark the wrong place. The
  // circle's y becomes world z: a sample of (0.5, -0.2) with radius 7 gives x 3.5, z -1.4.
  const glm::vec2 p = engine::Random::InsideUnitCircle() * MAP_RADIUS;
  if (light) {
    light->transform().SetPosition(glm::vec3(p.x, LIGHT_HEIGHT, p.y));
    engine::TweenLightIntensity(*light, LIGHT_INTENSITY, INTENSITY_TIME);
    engine::Handle<engine::Light> warning(light);
    // The light goes out with the longer tween, at 5 s, half a second after the bomb's 4.5 s arc
    // ends.
    engine::TweenSpotAngle(*light, LIGHT_SPOT_ANGLE, SPOT_ANGLE_TIME).OnComplete([warning] {
      if (engine::Light* l = warning.Get()) l->SetEnabled(false);
    });
  }
  if (!bomb) return;
  engine::Handle<engine::GameObject> flying(bomb);
  engine::TweenJump(bomb->transform(), glm::vec3(p.x, DROP_HEIGHT, p.y), JUMP_POWER, 1, FLIGHT_TIME)
      .OnComplete([flying] {
        engine::GameObject* b = flying.Get();
        if (!b) return;
        if (auto* body = b->GetComponentInChildren<engine::Rigidbody>(true)) body->SetIsKinematic(false);
      });
}
