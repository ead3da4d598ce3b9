#pragma once
// ParticleSystem: a component that emits, moves and ages simple point particles (dust, blood,
// sparks, stars, glows) and hands them to the renderer as one ParticleBatch.
//
// Index:
//   [SECTION] Settings      the reflected fields (main settings, then the modules of ParticleModules.h)
//   [SECTION] Playback      Play, Stop, Pause, Clear, Emit and the state queries
//   [SECTION] Drawing       FillBatch
//
// The rules:
// - Stepping. The scene's ParticleSystemManager steps every enabled system on an active object
//   once per frame, after Update and the timed calls, by the frame's game-clock delta (a time
//   scale of 0 freezes every system). A system that is disabled or whose object is inactive does
//   not move at all.
// - A cycle. Play() starts a cycle: after `startDelay` seconds the system emits for `duration`
//   seconds (rateOverTime, rateOverDistance and the bursts); a looping system then starts the next
//   cycle at once, a non-looping one stops emitting. The system is playing while it emits and
//   while particles of its cycles are still alive; when the last one dies it is stopped.
// - Births. A particle is born at a point of the shape (placed at the object's world position and
//   rotation at the end of the frame), moving along the shape's direction at startSpeed, with the
//   start values picked from their ranges. A particle born part-way through a frame is moved by
//   the rest of the frame at once, so streams stay even whatever the frame rate. When
//   maxParticles are alive further births are dropped.
// - Motion. Each frame every particle loses the frame's length of lifetime (it dies when none is
//   left), accelerates by the physics gravity times gravityModifier and moves exactly as constant
//   acceleration moves a point (p += v dt + g dt^2 / 2), then collides (ParticleCollisionModule).
//   A collision is a ray along the move; a move far from everything the ray could hit (the few
//   static colliders of the collidesWith layers, as the physics world lists them) casts none.
// - Randomness comes from the engine's random service only, in a fixed order, so a seeded game
//   replays every effect exactly.
// - Enable and disable. Enabling the component (or activating its object) plays it when
//   playOnAwake is set; disabling it stops it and clears its particles.
// - Cloning. Instantiate copies the settings; the copy starts with no particles.
// - Memory. Room for maxParticles particles is reserved when the component wakes; a frame
//   allocates nothing of its own (ParticleSystemManager.h has the details; a ray cast that hits
//   allocates inside the physics module today).

#include <cstddef>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/particles/ParticleModules.h"
#include "engine/particles/ParticleValues.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Collider;
class ParticleSystemManager;
class PhysicsSystem;

class ParticleSystem final : public Component {
  ENGINE_COMPONENT(ParticleSystem, Component)

 public:
  ParticleSystem() = default;

  // [SECTION] Settings. Read when used: a change takes effect at the next birth or frame.

  /// Length of one cycle of emission [Units: s] [Limit: > 0; values under 0.01 read as 0.01].
  float duration = 5.0f;
  /// Start the next cycle when one ends.
  bool looping = true;
  /// Play when the component is enabled (on creation, and every time its object is activated).
  bool playOnAwake = true;
  /// Wait before a played system starts its first cycle [Units: s] [Limit: >= 0].
  float startDelay = 0.0f;
  /// [Units: s] [Limit: > 0]
  ParticleRange startLifetime{5.0f};
  /// [Units: m/s]
  ParticleRange startSpeed{5.0f};
  /// Diameter of a particle [Units: m] [Limit: >= 0].
  ParticleRange startSize{1.0f};
  /// Game code colours effects at run time with SetStartColor.
  ParticleColorRange startColor;
  /// Rotation in the screen plane [Units: degrees].
  ParticleRange startRotation{0.0f};
  /// Multiplies the scene's physics gravity (Physics::gravity(), (0, -9.81, 0) m/s^2 by default).
  float gravityModifier = 0.0f;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  /// The most particles alive at once [Limit: 0..kMaxPoolSize]; the pool is reserved at this size
  /// (about 56 bytes a particle), so keep it near what the effect needs.
  int maxParticles = 1000;
  /// Larger maxParticles values read as this (a typing slip in content must not take the memory).
  static constexpr int kMaxPoolSize = 100000;
  ParticleEmission emission;
  ParticleShapeModule shape;
  ParticleColorOverLifetime colorOverLifetime;
  ParticleSizeOverLifetime sizeOverLifetime;
  ParticleCollisionModule collision;
  ParticleRendererSettings renderer;

  /// Sets a constant start colour (footprints and blood take their fighter's colour). Particles
  /// already alive keep theirs.
  void SetStartColor(const Color& color) { startColor = ParticleColorRange(color); }

  // [SECTION] Playback. `withChildren` also applies the call to every ParticleSystem below this
  // object (inactive ones included), this one first.

  /// Starts a cycle (see the rules) unless the system is already emitting; resumes a paused one.
  /// Particles already alive are kept.
  void Play(bool withChildren);
  void Play() { Play(true); }
  /// Ends emission. With StopEmitting the particles live out their lifetimes (the system plays
  /// until the last one dies); with StopEmittingAndClear they go at once and it is stopped.
  void Stop(bool withChildren, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Stop() { Stop(true); }
  /// Freezes emission and particles until Play() (a paused system is not playing).
  void Pause(bool withChildren);
  void Pause() { Pause(true); }
  /// Removes every particle now. A system that was only waiting for its particles to die is
  /// stopped; one that is emitting goes on.
  void Clear(bool withChildren);
  void Clear() { Clear(true); }
  /// `count` particles born now, whatever the state (a stopped system simulates them until they
  /// die without playing). Within maxParticles.
  void Emit(int count);

  /// Emitting, or waiting for the particles of its cycles to die; false while paused.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  /// In a cycle (its start delay included) and not paused.
  bool isEmitting() const { return playing_ && emitting_ && !paused_; }
  /// Emitting or with particles alive.
  bool IsAlive() const { return isEmitting() || !particles_.empty(); }
  std::size_t particleCount() const { return particles_.size(); }
  /// Seconds into the current cycle [Units: s]; 0 during the start delay, `duration` once a
  /// non-looping cycle has ended.
  float time() const { return static_cast<float>(time_); }

  /// A live particle, in the simulation space (the object's frame of position and rotation for
  /// Local, the world for World).
  struct LiveParticle {
    glm::vec3 position{0.0f};        ///< [Units: m]
    glm::vec3 velocity{0.0f};        ///< [Units: m/s]
    float startLifetime = 1.0f;      ///< [Units: s]
    float remainingLifetime = 1.0f;  ///< [Units: s]
    float startSize = 1.0f;          ///< [Units: m]
    Color startColor;
    float rotation = 0.0f;  ///< [Units: degrees]
    /// 0 at birth, 1 at death.
    float normalizedAge() const { return 1.0f - remainingLifetime / startLifetime; }
  };
  /// The live particles, in no particular order (a death moves the last particle into its place).
  /// For immediate use: the next frame changes them.
  std::span<const LiveParticle> particles() const { return particles_; }
  /// Where a particle is in the world now.
  glm::vec3 WorldPosition(const LiveParticle& particle) const;
  /// Its colour and size now, after the over-lifetime modules.
  Color CurrentColor(const LiveParticle& particle) const;
  float CurrentSize(const LiveParticle& particle) const;

  // [SECTION] Drawing.

  /// Replaces `batch`'s particles with the live ones (world positions; colour and size after the
  /// over-lifetime modules) and sets its blend and shape from `renderer`. Empty when the renderer
  /// is disabled. Keeps the batch's storage; fills nothing else.
  void FillBatch(ParticleBatch& batch) const;

  /// One hit of a particle on a collider, gathered while stepping (ParticleSystemManager delivers
  /// the messages after every system has stepped).
  struct CollisionRecord {
    Handle<ParticleSystem> system;
    Handle<GameObject> source;  ///< this system's object
    Handle<GameObject> hit;     ///< the object of the collider hit
    Handle<GameObject> body;    ///< its rigid body's object when that is another object
  };

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ParticleSystemManager;

  struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  /// What one frame's stepping needs, worked out once.
  struct Frame {
    Pose pose;                                     // the object's world pose now
    glm::vec3 gravity{0.0f};                       // times gravityModifier, in the simulation space [m/s^2]
    PhysicsSystem* physics = nullptr;              // for collisions; none when the scene has no physics
    std::vector<CollisionRecord>* hits = nullptr;  // where hits are recorded (null: not recorded)
    std::size_t firstHit = 0;                      // this system's first record in *hits
    // The world boxes of all a collision ray can hit (PhysicsWorld::RayTargetBoxes); null: unknown,
    // every ray is cast.
    const std::vector<Bounds>* rayTargets = nullptr;
  };
  Frame MakeFrame(std::vector<CollisionRecord>* hits) const;

  // Each of these applies to this system alone; the public calls add the children.
  void PlayOne();
  void StopOne(ParticleStopBehavior behavior);
  void PauseOne() { paused_ = true; }
  void ClearOne();

  /// One frame of `dt` seconds, called by the manager; hits are appended to `hits`.
  void Simulate(float dt, std::vector<CollisionRecord>& hits);
  /// The cycle's emission over the last `dt` seconds of the frame.
  void AdvanceCycle(double dt, const Frame& frame);
  /// Births and bursts between cycle times `from` and `to`, a window that starts `toEndOfFrame`
  /// seconds before the end of the frame. `closed` includes bursts at exactly `to`.
  void EmitWindow(double from, double to, double toEndOfFrame, bool closed, const Frame& frame);
  /// rateOverDistance births along the path the object took over the last `dt` seconds.
  void EmitAlongPath(double dt, const Frame& frame);
  /// One particle born at the shape placed at `birth`, then moved by `ageNow` seconds. False when
  /// the pool is full.
  bool Spawn(const Pose& birth, float ageNow, const Frame& frame);
  /// Ages and moves one particle by dt; false when it died.
  bool Step(LiveParticle& particle, float dt, const Frame& frame);
  /// The collision part of Step, for the move that started at `from`; false when it died.
  bool Collide(LiveParticle& particle, const glm::vec3& from, const Frame& frame);
  void RecordHit(Collider& collider, const Frame& frame);
  /// What the collision rays may hit: solid colliders on the `collidesWith` layers.
  QueryFilter CollisionFilter() const;
  glm::vec3 ToWorldPoint(const glm::vec3& p, const Pose& pose) const;
  glm::vec3 ToWorldDirection(const glm::vec3& d, const Pose& pose) const;
  glm::vec3 FromWorldPoint(const glm::vec3& p, const Pose& pose) const;
  glm::vec3 FromWorldDirection(const glm::vec3& d, const Pose& pose) const;
  Pose CurrentPose() const;
  std::size_t poolSize() const;  // maxParticles within its limits
  void ReserveRoom();

  std::vector<LiveParticle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  double time_ = 0.0;            // seconds into the cycle
  double delayLeft_ = 0.0;       // start delay still to wait
  double rateCredit_ = 0.0;      // fraction of the next rateOverTime birth already earned
  double distanceCredit_ = 0.0;  // the same for rateOverDistance
  glm::vec3 lastPosition_{0.0f};
  bool hasLastPosition_ = false;
  bool registered_ = false;                 // in its scene's ParticleSystemManager
  mutable std::vector<Bounds> rayTargets_;  // Frame::rayTargets' storage, kept between frames
};

}  // namespace engine
