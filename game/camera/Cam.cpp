#include "game/camera/Cam.h"

#include "engine/render/Camera.h"

ENGINE_REFLECT(Cam) { t.Field("vdCamera", &Cam::vdCamera); }

engine::Camera* Cam::camera() const { return vdCamera.Get(); }
