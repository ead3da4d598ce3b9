#pragma once
// Cam: the scene's single camera rig, the service behind CAM.
//
// The rig is the object this component sits on; its position follows the player's fighter. The
// engine camera `vdCamera` is a child of the rig, placed in the scene at a local offset that looks
// down at the rig's origin. Other components use `vdCamera` for screen projections and the giant
// bonus's field of view.
//
// What the rig does:
// - Home (Reset, called by Game when a level is set up): glides to the world position of the
//   arena's "CamPos" object in 1 s, after 0.5 s. Every game-state change cancels a glide still
//   running (without finishing it), and Playing sets camSpeed to 6.
// - Playing, after all frame updates (LateUpdate): with step = Character::SPEED x camSpeed x frame
//   time [Units: m], the rig moves towards the player's fighter by at most step, the camera's local
//   position moves towards its editor position backed off along its line of sight by the player's
//   weapon zoom (1 unarmed), and the rig's Euler angles move towards zero. Then the follow speed
//   adapts: a rig closer than 0.5 to the fighter eases camSpeed towards 2 over 1 s, one farther than
//   5 eases it towards 20.
// - TPCamera(position): the snap after the player's fighter is put back on its start point (water):
//   no glide, the rig is on that point at once, the camera at its zoomed offset.
// - See-through wall: a ray from the camera towards the player's fighter (0.9 of the way, layer
//   "Ground" only) finds the nearest wall in between; that wall gets the see-through material and
//   fades to ALPHA_WALL in 0.4 s. When nothing is in between any more it fades back in 0.2 s and gets
//   its own material again. Only one wall is see-through at a time: when the nearest wall changes,
//   the old one gets its own material back at once (even in the middle of fading back in) and the
//   new one fades out.
//
// Decisions of this rig:
// - The follow speed adaptation starts a fresh 1 s tween of camSpeed on every frame its condition
//   holds; the fresh one replaces the one before it (which it would overwrite anyway, being the
//   newest), so at most one tween of camSpeed runs at a time.
// - A wall that gets its own material back also loses any fade still running on it, so a wall left
//   in the middle of fading out (or back in) keeps its own look and does not stay half transparent.
// - A faded wall that is destroyed (the arena is rebuilt on every Home) leaves nothing to restore:
//   the rig forgets it, so the walls of the next arena fade as they should.
// - The line of sight used for the zoom is the camera's forward in the rig's space (its local
//   rotation), so the offset stays a local position whatever the rig's rotation.

#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "game/core/Game.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class Camera;
class MeshRenderer;
}  // namespace engine

class Cam : public VDBehaviour {
  ENGINE_COMPONENT(Cam, VDBehaviour)

 public:
  /// Opacity a wall fades to while it hides the player's fighter [Limit: 0..1].
  static constexpr float ALPHA_WALL = 0.3f;

  /// The see-through look (a transparent material whose colour alpha sets the opacity). Set in the
  /// scene; the rig keeps its own copy (materials are values), shared by whichever wall is faded.
  engine::Material genericMat;
  /// The camera, a child of the rig; set in the scene.
  engine::Handle<engine::Camera> vdCamera;
  /// Follow-speed factor [Units: multiple of Character::SPEED]: the scene's value first, 6 when
  /// Playing starts, then eased towards 2 or 20 by the speed adaptation.
  float camSpeed = 6;

  engine::Camera* camera() const;

  /// Level set-up: glide to the arena's "CamPos" (found below the Game object) in 1 s after 0.5 s.
  void Reset();
  /// Snap to `position` [Units: m, world]: the rig there, the camera at its zoomed offset, no turn.
  void TPCamera(const glm::vec3& position);
  void OnGameStateChanged(Game::States newState);

  /// The rig's target when a level is set up (the last "CamPos" found) [Units: m, world].
  const glm::vec3& camPos() const { return _camPos; }
  /// The camera's local position when the rig was created [Units: m].
  const glm::vec3& defaultCamPos() const { return _defaultCamPos; }
  /// The wall now see-through (fading out, faded or fading back in), or none.
  engine::MeshRenderer* fadedWall() const;
  bool isApearing() const { return _isApearing; }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  /// The player's weapon zoom (1 unarmed or without a player's fighter) [Units: m].
  float PlayerZoom() const;
  /// The camera's local target: its editor position backed off `zoom` along its line of sight.
  glm::vec3 ZoomedCamPos(float zoom) const;
  void AdaptSpeed(float distanceToFighter);
  void SeeThroughWalls();
  void FadeOut();
  void FadeIn();
  /// Gives the faded wall its own material back and forgets it.
  void RestoreWall();

  bool _isApearing = false;
  glm::vec3 _defaultCamPos{0.0f};
  glm::vec3 _camPos{0.0f};
  std::optional<engine::Material> _initialMat;
  engine::Handle<engine::MeshRenderer> _mesh;
  engine::Tween _camSpeedTween;
  engine::Handle<Game> _subscribedGame;
  engine::Event<Game::States>::Id _subscription = 0;
};
