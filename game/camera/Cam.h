#pragma once
// Cam: the game camera rig, the service behind CAM. So far it holds the camera the game draws with
// (`vdCamera`); following the player and backing off come with the camera rig's own behaviour.

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class Camera;
}

class Cam : public VDBehaviour {
  ENGINE_COMPONENT(Cam, VDBehaviour)

 public:
  engine::Handle<engine::Camera> vdCamera;
  engine::Camera* camera() const;
  void Reset() {}
};
