#include "engine/physics/WorldFrameCache.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void WorldFrameCache::Begin() {
  frames_.clear();
  batching_ = true;
}

void WorldFrameCache::End() {
  frames_.clear();
  batching_ = false;
}

WorldFrameCache::Frame WorldFrameCache::Of(const GameObject& object) {
  if (!batching_) frames_.clear();
  return Compute(object);
}

// References to unordered_map elements survive rehashing, so the parent's frame stays valid
// while the child's is inserted.
const WorldFrameCache::Frame& WorldFrameCache::Compute(const GameObject& object) {
  if (auto it = frames_.find(&object); it != frames_.end()) return it->second;
  const Transform& t = object.transform();
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(glm::mat4(1.0f), t.localScale());
  Frame frame;
  if (const GameObject* parent = object.parent()) {
    const Frame& above = Compute(*parent);
    frame.localToWorld = above.localToWorld * local;
    frame.rotation = glm::normalize(above.rotation * t.localRotation());
    frame.scale = above.scale * t.localScale();
  } else {
    frame.localToWorld = local;
    frame.rotation = t.localRotation();
    frame.scale = t.localScale();
  }
  return frames_.emplace(&object, frame).first->second;
}

}  // namespace engine
