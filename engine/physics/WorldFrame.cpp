/*
 * Copies matrix, rotation and scale out of one world() result, so the three belong together.
 */
#include "engine/physics/WorldFrame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

WorldFrame WorldFrame::Of(const GameObject& object) {
  const Transform::WorldValues& world = object.transform().world();
  return WorldFrame{world.matrix, world.rotation, world.scale};
}

}  // namespace engine
