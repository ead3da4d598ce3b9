/*
 * Moves the camera rig after the player's fighter and makes the wall that hides it see-through.
 * During Playing, LateUpdate first drops a leftover glide, moves rig and lens, tunes the follow
 * speed from the remaining distance, and only then casts the sight ray, so the ray starts from the
 * camera's new place. _mesh, _initialMat and _isApearing together describe the one faded wall:
 * FadeOut saves its material, FadeIn brings its opacity back, and RestoreWall returns the material
 * and clears all three.
 */
#include "game/camera/Cam.h"

#include <glm/geometric.hpp>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/MathConventions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialField.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTweens.h"
#include "engine/tween/Tweens.h"
#include "game/characters/Character.h"
#include "game/core/Player.h"
#include "game/core/VdGameObjectExtensions.h"

ENGINE_REFLECT(Cam) {
  t.Field("genericMat", &Cam::genericMat);
  t.Field("vdCamera", &Cam::vdCamera);
  t.Field("camSpeed", &Cam::camSpeed);
  t.Operation("Reset", &Cam::Reset);
}

namespace {

Character* PlayerFighter() { return VDBehaviour::PLAYER ? VDBehaviour::PLAYER->character() : nullptr; }

}  // namespace

engine::Camera* Cam::camera() const { return vdCamera.Get(); }
engine::MeshRenderer* Cam::fadedWall() const { return _mesh.Get(); }

void Cam::Awake() {
  VDBehaviour::Awake();
  // Recorded before any zoom is applied. ZoomedCamPos measures from this point, so repeated
  // zooming does not add up.
  if (engine::Camera* c = camera()) _defaultCamPos = c->transform().localPosition();
  if (GAME) {
    // The id belongs to this game's event, so OnDestroy unsubscribes from the remembered game and
    // not from whatever GAME is by then.
    _subscribedGame = GAME;
    _subscription = GAME->onStateChanged.Subscribe([this](Game::States s) { OnGameStateChanged(s); });
  }
}

void Cam::OnDestroy() {
  VDBehaviour::OnDestroy();
  if (Game* game = _subscribedGame.Get()) game->onStateChanged.Unsubscribe(_subscription);
}

void Cam::Reset() {
  engine::GameObject* point =
      GAME ? VdGameObjectExtensions::GetChildGameObjectByNameRec(GAME->gameObject(), "CamPos") : nullptr;
  if (!point) return;
  _camPos = point->transform().position();
  engine::TweenMove(transform(), _camPos, 1.0f).SetDelay(0.5f);
}

void Cam::OnGameStateChanged(Game::States newState) {
  engine::KillTweens(transform());
  if (newState == Game::States::Playing) camSpeed = 6;
}

float Cam::PlayerZoom() const {
  Character* fighter = PlayerFighter();
  return fighter ? fighter->GetWeaponZoom() : 1.0f;
}

glm::vec3 Cam::ZoomedCamPos(float zoom) const {
  engine::Camera* c = camera();
  if (!c) return _defaultCamPos;
  const glm::vec3 lineOfSight = c->transform().localRotation() * glm::vec3(0, 0, 1);
  // An unturned camera looks along local +Z, so from (0, 5, -10) a zoom of 2 gives (0, 5, -12).
  return _defaultCamPos - lineOfSight * zoom;
}

void Cam::TPCamera(const glm::vec3& position) {
  if (engine::Camera* c = camera()) c->transform().SetLocalPosition(ZoomedCamPos(PlayerZoom()));
  transform().SetPosition(position);
  transform().SetEulerAngles(glm::vec3(0));
}

void Cam::LateUpdate() {
  if (!GAME || GAME->state() != Game::States::Playing) return;
  Character* fighter = PlayerFighter();
  if (!fighter) return;
  // A Reset glide still running would compete with the follow for the rig's position.
  engine::KillTweens(transform());

  const float step = Character::SPEED * camSpeed * engine::Time::deltaTime();
  const glm::vec3 target = fighter->transform().position();
  transform().SetPosition(engine::MoveTowards(transform().position(), target, step));
  if (engine::Camera* c = camera()) {
    engine::Transform& lens = c->transform();
    lens.SetLocalPosition(engine::MoveTowards(lens.localPosition(), ZoomedCamPos(PlayerZoom()), step));
  }
  transform().SetEulerAngles(engine::MoveTowards(transform().eulerAngles(), glm::vec3(0), step));

  AdaptSpeed(glm::distance(transform().position(), target));
  SeeThroughWalls();
}

void Cam::AdaptSpeed(float distanceToFighter) {
  // From 0.5 to 5 no new tween starts, though one already running continues to its end. At a
  // distance of 6 the speed heads for 20, at 0.4 for 2.
  float towards;
  if (distanceToFighter < 0.5f)
    towards = 2;
  else if (distanceToFighter > 5)
    towards = 20;
  else
    return;
  _camSpeedTween.Kill();
  _camSpeedTween = engine::TweenFloat(
      *this, &Cam::camSpeed, [](Cam& cam, float v) { cam.camSpeed = v; }, towards, 1.0f);
}

// [SECTION] See-through walls.

void Cam::SeeThroughWalls() {
  Character* fighter = PlayerFighter();
  engine::Camera* c = camera();
  if (!fighter || !c) return;
  if (!_mesh) {
    // The faded wall was destroyed with its arena: nothing is left to restore.
    _initialMat.reset();
    _isApearing = false;
  }

  const glm::vec3 from = c->transform().position();
  const glm::vec3 dir = fighter->transform().position() - from;
  const float dist = glm::length(dir);
  const engine::QueryFilter ground{.layerMask = engine::Layers::GetMask({"Ground"})};
  // With the fighter 10 m away the ray ends at 9 m, so ground closer to the fighter is not
  // reported. A zero distance gives no direction to cast in.
  const std::optional<engine::RaycastHit> hit =
      dist > 0.0f ? engine::Physics::Raycast(from, dir, 0.9f * dist, ground) : std::nullopt;
  engine::Collider* collider = hit ? engine::Physics::ColliderOf(*hit) : nullptr;
  if (!collider) {
    if (_mesh && !_isApearing) FadeIn();
    return;
  }
  if (&collider->gameObject() == &fighter->gameObject()) return;

  engine::MeshRenderer* wall = collider->gameObject().GetComponent<engine::MeshRenderer>();
  // Has to run before _mesh is overwritten, since RestoreWall acts on the wall held there.
  if (_mesh && _mesh.Get() != wall && _initialMat) RestoreWall();
  _mesh = wall;
  if (!wall) return;
  // Completing the fade-in runs RestoreWall, which empties _initialMat, so the next frame can
  // reach FadeOut.
  if (_isApearing)
    engine::KillTweens(*wall, true);  // finishes the fade-in; the next frame fades out again
  else if (!_initialMat)
    FadeOut();
}

void Cam::FadeOut() {
  engine::MeshRenderer& wall = *_mesh;
  _initialMat = wall.material();
  // Takes over the wall's own colour and alpha, so the tween starts from that colour and changes
  // only the opacity.
  genericMat.color = _initialMat->color;
  wall.SetMaterial(genericMat);
  const glm::vec4 c = genericMat.color;
  engine::TweenMaterialColor(wall, engine::Color(c.r, c.g, c.b, ALPHA_WALL), 0.4f);
}

void Cam::FadeIn() {
  engine::MeshRenderer& wall = *_mesh;
  _isApearing = true;
  engine::KillTweens(wall);
  // Starts from the opacity reached so far: a fade-out cut short at 0.6 goes from 0.6 to 1.
  const engine::Color c = wall.color();
  // The tween may finish after the rig is gone; the handle then reads empty and nothing is called.
  engine::Handle<Cam> self(this);
  engine::TweenMaterialColor(wall, engine::Color(c.r, c.g, c.b, 1.0f), 0.2f).OnComplete([self] {
    if (Cam* cam = self.Get()) cam->RestoreWall();
  });
}

void Cam::RestoreWall() {
  if (engine::MeshRenderer* wall = _mesh.Get()) {
    engine::KillTweens(*wall);  // a fade still running would go on changing the wall's own look
    if (_initialMat) wall->SetMaterial(*_initialMat);
  }
  _initialMat.reset();
  _isApearing = false;
  _mesh = nullptr;
}
