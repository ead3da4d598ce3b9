#pragma once
// Cam: the game camera rig, the service behind CAM. Following and backing off come with the camera.

#include "game/core/VDBehaviour.h"

class Cam : public VDBehaviour {
  ENGINE_COMPONENT(Cam, VDBehaviour)

 public:
  void Reset() {}
};
