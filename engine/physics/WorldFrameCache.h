#pragma once
// WorldFrameCache: world poses and scales of objects, computed once each while a batch of work
// reads many of them. Transform computes world values from the parent chain on every call, so a
// ragdoll's bones, read one by one, would cost depth squared; here each object of the chain is
// composed from its parent's cached frame once. The arithmetic is Transform's own (matrix for
// positions, normalised quaternion product for rotations, product of local scales), so the
// results equal Transform::position(), rotation() and lossyScale().
//
// Only valid while no transform changes: Begin() opens a batch, End() closes it. Outside a batch
// every call starts afresh (correct, just not cached).
//
// The frames live in an open-addressed table that is kept from batch to batch: a slot belongs to
// the current batch when its batch number is the current one, so starting a batch clears nothing
// and a physics step allocates nothing once the table has grown to the scene's size.

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

class WorldFrameCache {
 public:
  struct Frame {
    glm::mat4 localToWorld{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};  ///< lossy scale

    glm::vec3 position() const { return glm::vec3(localToWorld[3]); }
    glm::vec3 TransformPoint(const glm::vec3& local) const { return glm::vec3(localToWorld * glm::vec4(local, 1.0f)); }
  };

  void Begin();
  void End();
  /// The world frame of `object`'s transform.
  Frame Of(const GameObject& object);

 private:
  struct Slot {
    const GameObject* object = nullptr;
    std::uint64_t batch = 0;  // the slot is empty unless this is the current batch
    Frame frame;
  };

  Frame Compute(const GameObject& object);
  Slot* Find(const GameObject& object);
  void Store(const GameObject& object, const Frame& frame);
  void Grow();

  bool batching_ = false;
  std::uint64_t batch_ = 1;
  std::size_t used_ = 0;     // slots of the current batch
  std::vector<Slot> slots_;  // size a power of two, at most half of it used
};

}  // namespace engine
