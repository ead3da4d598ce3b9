#pragma once
// ParticleSystemManager: the scene system that steps every ParticleSystem of a scene and delivers
// their particle-collision messages.
//
// Index:
//   [SECTION] The frame        AfterTimedCalls
//   [SECTION] Collision messages
//   [SECTION] Drawing          FillBatches
//
// [SECTION] The frame. Particles step in the frame's AfterTimedCalls phase (after Update and the
// timed calls, before animation and LateUpdate) with order kOrder = 300: after the tweens (order 0)
// so a tweened emitter emits where the tween put it this frame, before animation (500). The delta
// is the frame's game-clock deltaTime. Systems step in the order they were first enabled; one
// enabled during the phase (a blood effect made by a collision message) first steps next frame.
//
// [SECTION] Collision messages. While stepping, each system with collision.sendCollisionMessages
// records which objects its particles hit: at most once per system per frame per object, however
// many particles hit it. When every system has stepped, for each record in order:
//   1. the object hit: every enabled component of the collider's object gets
//      OnParticleCollision(the particle system's GameObject), then, when the collider belongs to a
//      rigid body on another object, every enabled component of that object (each receiving object
//      hears once per system per frame even when several of its colliders were hit);
//   2. the particle system's own object: every enabled component gets
//      OnParticleCollision(the collider's object). Code looking for the owner of what was hit (a
//      fighter whose collider sits on a bone) searches upward: other.GetComponentInParent<...>().
// Before every single call the manager checks that the particle system still exists and is
// enabled on an active object, that both objects still exist, and that the receiving component
// exists and is enabled on an active object, so a message may destroy or disable anything
// (itself, the system, the other object): nothing more is delivered to or about what it removed. Components added
// during delivery hear of later frames only. Messages must not step the scene.
//
// [SECTION] Memory. The system list, the records and the list of receivers keep their storage, so
// a frame allocates nothing once they have grown (the physics ray cast behind a particle that
// hits something is the physics module's business).
//
// [SECTION] Drawing. The manager adds one frame filler to the scene's RenderSystem when it is made
// (Of), which appends FillBatches to every frame the RenderSystem builds; headless scenes build no
// frames, so it costs them nothing.
//
// Getting one: ParticleSystemManager::Of(scene); a ParticleSystem adds it on first enable.

#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Component;

class ParticleSystemManager final : public SceneSystem {
 public:
  static constexpr int kOrder = 300;

  explicit ParticleSystemManager(Scene& scene) : scene_(scene) {}
  /// The manager of `scene`, added on first use (with its frame filler, see Drawing above).
  static ParticleSystemManager& Of(Scene& scene);

  int order() const override { return kOrder; }

  // [SECTION] The frame
  void AfterTimedCalls() override;

  // [SECTION] Drawing

  /// Appends one batch per enabled system with live particles and its renderer on (FillBatch),
  /// in stepping order.
  void FillBatches(std::vector<ParticleBatch>& out) const;

  /// Systems being stepped (enabled, on active objects), for tests and the inspector.
  std::size_t systemCount() const;

 private:
  friend class ParticleSystem;
  void Register(ParticleSystem& system);
  void Unregister(ParticleSystem& system);

  void Deliver();
  /// Sends OnParticleCollision(other) to every enabled component of `receiver`.
  void SendTo(GameObject& receiver, const Handle<GameObject>& other, const Handle<ParticleSystem>& system);
  /// Whether an earlier record of the same system (from `first` to before `index`) already
  /// reached `receiver` on the side of the object hit.
  bool AlreadyReached(std::size_t first, std::size_t index, const GameObject* receiver) const;

  Scene& scene_;
  std::vector<Handle<ParticleSystem>> systems_;  // registration order; empty handles are holes
  bool hasHoles_ = false;
  bool stepping_ = false;
  std::vector<ParticleSystem::CollisionRecord> records_;
  std::vector<Handle<Component>> receivers_;
};

}  // namespace engine
