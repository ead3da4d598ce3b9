#include "game/camera/Cam.h"

ENGINE_REFLECT(Cam) {}
