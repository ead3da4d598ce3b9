/*
 * Runs a pool of point particles: births from a steady stream, bursts, distance travelled or Emit,
 * then motion, bounces and ageing. Simulate is the entry for each frame: it takes one Frame
 * snapshot (pose, gravity, physics, hit list), steps the living particles, then has AdvanceCycle
 * emit new ones, which Spawn carries on to the end of the frame. Positions and velocities are
 * stored in the simulation space and converted wherever they meet world data. A system that has
 * stopped emitting still counts as playing until its last particle is gone.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// With a duration of 0, a looping cycle would use up no time and the loop in AdvanceCycle would
// not end.
constexpr double kMinDuration = 0.01;  // [s] keeps a looping cycle from spinning in place
constexpr float kMinLifetime = 1e-3f;  // [s]
// Lifetimes that reach this close to 0 are over: frames of 1/60 s add up with float rounding, and
// a particle of 1 s must not survive a 61st frame by a millionth of a second.
constexpr float kLifetimeEpsilon = 1e-5f;  // [s]
// A bounced particle rests this far off the surface, so its next ray does not start inside it.
constexpr float kSurfaceGap = 1e-3f;  // [m]
// A move's box is grown by this much before it is held against the boxes a ray can hit: far more
// than the rounding between the move and the ray cast along it.
constexpr float kRayBoxMargin = 1e-3f;  // [m]

// Whether the segment start..end may touch one of `boxes` (its own box overlaps one).
bool MoveNearAny(const glm::vec3& start, const glm::vec3& end, const std::vector<Bounds>& boxes) {
  // The min and max make a proper box whichever way the move points. Boxes overlap only when their
  // ranges overlap on all three axes; touching counts, and an empty list gives false.
  const glm::vec3 low = glm::min(start, end) - kRayBoxMargin;
  const glm::vec3 high = glm::max(start, end) + kRayBoxMargin;
  for (const Bounds& box : boxes) {
    if (low.x <= box.max.x && high.x >= box.min.x && low.y <= box.max.y && high.y >= box.min.y && low.z <= box.max.z &&
        high.z >= box.min.z)
      return true;
  }
  return false;
}

}  // namespace

// The strings are the names content and callers by name use, so renaming one breaks existing data.
// The casts pick the overloads without arguments from the overloaded playback methods.
ENGINE_REFLECT(ParticleSystem) {
  t.Field("duration", &ParticleSystem::duration);
  t.Field("looping", &ParticleSystem::looping);
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("startDelay", &ParticleSystem::startDelay);
  t.Field("startLifetime", &ParticleSystem::startLifetime);
  t.Field("startSpeed", &ParticleSystem::startSpeed);
  t.Field("startSize", &ParticleSystem::startSize);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("startRotation", &ParticleSystem::startRotation);
  t.Field("gravityModifier", &ParticleSystem::gravityModifier);
  t.Field("simulationSpace", &ParticleSystem::simulationSpace);
  t.Field("maxParticles", &ParticleSystem::maxParticles);
  t.Field("emission", &ParticleSystem::emission);
  t.Field("shape", &ParticleSystem::shape);
  t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
  t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
  t.Field("collision", &ParticleSystem::collision);
  t.Field("renderer", &ParticleSystem::renderer);
  t.Operation("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play));
  t.Operation("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop));
  t.Operation("Pause", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Pause));
  t.Operation("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Clear));
  t.Operation("Emit", &ParticleSystem::Emit);
}

// [SECTION] Lifecycle

void ParticleSystem::Awake() { ReserveRoom(); }

// playOnAwake takes effect at every enabling, not just the first, because OnDisable has stopped
// and cleared the system by then.
void ParticleSystem::OnEnable() {
  if (Scene* scene = gameObject().scene(); scene != nullptr && !registered_) {
    ParticleSystemManager::Of(*scene).Register(*this);
    registered_ = true;
  }
  if (playOnAwake) PlayOne();
}

void ParticleSystem::OnDisable() {
  if (Scene* scene = gameObject().scene(); scene != nullptr && registered_) {
    ParticleSystemManager::Of(*scene).Unregister(*this);
  }
  registered_ = false;
  StopOne(ParticleStopBehavior::StopEmittingAndClear);
}

// A negative maxParticles counts as 0, which makes Spawn refuse every birth.
std::size_t ParticleSystem::poolSize() const {
  return static_cast<std::size_t>(std::clamp(maxParticles, 0, kMaxPoolSize));
}

// Capacity only grows. Once it covers poolSize(), push_back in Spawn cannot reallocate, as Spawn
// checks the size against the same limit first.
void ParticleSystem::ReserveRoom() {
  const std::size_t room = poolSize();
  if (particles_.capacity() < room) particles_.reserve(room);
}

// [SECTION] Playback

namespace {
template <class F>
void ForSelfAndChildren(ParticleSystem& self, bool withChildren, F&& call) {
  if (!withChildren) {
    call(self);
    return;
  }
  // Collected first: a call never changes the tree, but the walk stays simple to reason about.
  for (ParticleSystem* system : self.gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
    call(*system);
  }
}
}  // namespace

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(*this, withChildren, [](ParticleSystem& s) { s.PlayOne(); });
}
void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForSelfAndChildren(*this, withChildren, [behavior](ParticleSystem& s) { s.StopOne(behavior); });
}
void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(*this, withChildren, [](ParticleSystem& s) { s.PauseOne(); });
}
void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(*this, withChildren, [](ParticleSystem& s) { s.ClearOne(); });
}

// A paused system that was playing resumes with its clock and credits untouched, and one already
// emitting is left alone. Otherwise the cycle starts afresh, including the start delay; particles
// still alive from an earlier run stay and live on beside the new ones.
void ParticleSystem::PlayOne() {
  if (paused_) {
    paused_ = false;
    if (playing_) return;  // resumed where it was
  }
  if (playing_ && emitting_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0.0;
  delayLeft_ = std::max(startDelay, 0.0f);
  rateCredit_ = 0.0;
  distanceCredit_ = 0.0;
  // Forgetting the last position keeps the distance covered while stopped from giving births.
  hasLastPosition_ = false;
}

void ParticleSystem::StopOne(ParticleStopBehavior behavior) {
  emitting_ = false;
  // Stopping also lifts a pause, since Simulate would otherwise never age the remaining particles
  // to their end.
  paused_ = false;
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
  // With StopEmitting the system stays playing while particles live; Simulate clears the flag
  // after the last one dies.
  playing_ = playing_ && !particles_.empty();
}

void ParticleSystem::ClearOne() {
  particles_.clear();
  // While emission is on, clearing only empties the pool and the cycle runs on.
  if (playing_ && !emitting_) playing_ = false;
}

// Works without Play, because Simulate also steps particles of a system that is not playing. The
// age of 0 means no catch-up step, so no collision can occur here and no hit list is needed. The
// loop ends early once the pool is full.
void ParticleSystem::Emit(int count) {
  const Frame frame = MakeFrame(nullptr);
  for (int i = 0; i < count; ++i) {
    if (!Spawn(frame.pose, 0.0f, frame)) break;
  }
}

// [SECTION] Stepping

ParticleSystem::Pose ParticleSystem::CurrentPose() const {
  return Pose{transform().position(), transform().rotation()};
}

// Gathers what stays the same for all particles in one frame, so each step need not ask the scene
// again. Gravity is turned into the simulation space here, which lets Step add it straight to a
// particle's velocity.
ParticleSystem::Frame ParticleSystem::MakeFrame(std::vector<CollisionRecord>* hits) const {
  Frame frame;
  frame.pose = CurrentPose();
  Scene* scene = gameObject().scene();
  // Only a scene that already has physics can have colliders; never add one from here.
  frame.physics = scene != nullptr ? scene->GetSystem<PhysicsSystem>() : nullptr;
  const glm::vec3 worldGravity =
      frame.physics != nullptr ? frame.physics->world().GetGravity() : PhysicsWorld::kDefaultGravity;
  frame.gravity = FromWorldDirection(worldGravity * gravityModifier, frame.pose);
  frame.hits = hits;
  // Marks where this system's records begin in the shared list, so that RecordHit compares only
  // with its own.
  frame.firstHit = hits != nullptr ? hits->size() : 0;
  // When no box list is available, rayTargets is not set and Collide casts a ray for every move.
  if (collision.enabled && frame.physics != nullptr &&
      frame.physics->world().RayTargetBoxes(CollisionFilter(), rayTargets_))
    frame.rayTargets = &rayTargets_;
  return frame;
}

QueryFilter ParticleSystem::CollisionFilter() const {
  return QueryFilter{.layerMask = static_cast<std::uint32_t>(collision.collidesWith), .hitTriggers = false};
}

void ParticleSystem::Simulate(float dt, std::vector<CollisionRecord>& hits) {
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (paused_ || !(dt > 0.0f)) return;
  if (!playing_ && particles_.empty()) return;
  const bool report = collision.enabled && collision.sendCollisionMessages;
  const Frame frame = MakeFrame(report ? &hits : nullptr);

  // A dead particle is overwritten by the last one and the index stays put, so the particle moved
  // in is stepped next. Removal is cheap but does not keep the particles in birth order.
  for (std::size_t i = 0; i < particles_.size();) {
    if (Step(particles_[i], dt, frame)) {
      ++i;
    } else {
      particles_[i] = particles_.back();
      particles_.pop_back();
    }
  }
  // Emission follows the stepping because Spawn already advances newborns to the end of the frame;
  // the other way round they would move twice.
  if (playing_ && emitting_) AdvanceCycle(dt, frame);
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

// Spends the frame's time on the start delay first, then on one or more stretches of the cycle.
// Example: looping, duration 1, time_ 0.9 and 0.3 s left gives the window 0.9 to 1.0, then 0 to
// 0.2 of the next cycle.
void ParticleSystem::AdvanceCycle(double dt, const Frame& frame) {
  double left = dt;
  if (delayLeft_ > 0.0) {
    const double wait = std::min(delayLeft_, left);
    delayLeft_ -= wait;
    left -= wait;
    if (left <= 0.0) return;
  }
  // Not reached while the delay lasts, so movement during the delay gives no births.
  EmitAlongPath(left, frame);

  const double length = std::max(static_cast<double>(duration), kMinDuration);
  while (left > 0.0 && emitting_) {
    const double end = time_ + left;
    if (end < length) {
      EmitWindow(time_, end, left, false, frame);
      time_ = end;
      left = 0.0;
    } else {
      // A looping cycle leaves its end open, because that moment is time 0 of the next cycle; a
      // final cycle closes it so that a burst at exactly duration still fires.
      EmitWindow(time_, length, left, !looping, frame);
      left -= length - time_;
      if (looping) {
        time_ = 0.0;
      } else {
        time_ = length;
        emitting_ = false;
      }
    }
  }
}

// Emits what falls between two cycle times. toEndOfFrame is the time from the window's start to
// the end of the frame, so a birth's age is that minus its offset into the window.
void ParticleSystem::EmitWindow(double from, double to, double toEndOfFrame, bool closed, const Frame& frame) {
  // The stream: a birth every time the credit passes a whole number, at the exact moment it does.
  const double rate = std::max(static_cast<double>(emission.rateOverTime), 0.0);
  if (rate > 0.0) {
    // Example: rate 10, credit 0.5 and a window of 0.1 s give a credit of 1.5, so one birth at (1
    // - 0.5) / 10 = 0.05 s into the window, and 0.5 is carried over.
    const double credit = rateCredit_ + rate * (to - from);
    const double births = std::floor(credit);
    for (double k = 1.0; k <= births; k += 1.0) {
      const double bornAt = from + (k - rateCredit_) / rate;
      if (!Spawn(frame.pose, static_cast<float>(toEndOfFrame - (bornAt - from)), frame)) break;
    }
    // The whole births are taken off even if a full pool cut the loop short, so missed particles
    // are not made up later.
    rateCredit_ = credit - births;
  }
  for (const ParticleBurst& burst : emission.bursts) {
    const double at = burst.time;
    // The start is included and the end normally is not, so a burst on the border of two windows
    // fires once.
    if (at < from || at > to || (at == to && !closed)) continue;
    const auto age = static_cast<float>(toEndOfFrame - (at - from));
    for (int i = 0; i < burst.count; ++i) {
      if (!Spawn(frame.pose, age, frame)) break;
    }
  }
}

// Spreads births along the straight line from the last position to this one. Example: 2 per metre,
// credit 0.5 and 1 m travelled give a credit of 2.5, so births at 0.25 and 0.75 of the way, with
// 0.5 carried over.
void ParticleSystem::EmitAlongPath(double dt, const Frame& frame) {
  const glm::vec3 here = frame.pose.position;
  if (!hasLastPosition_) {
    lastPosition_ = here;
    hasLastPosition_ = true;
    return;
  }
  const glm::vec3 from = lastPosition_;
  // Updated even when the rate is 0, so raising the rate later does not count old travel.
  lastPosition_ = here;
  const double rate = std::max(static_cast<double>(emission.rateOverDistance), 0.0);
  const double travelled = glm::length(here - from);
  if (!(rate > 0.0) || !(travelled > 0.0)) return;
  const double credit = distanceCredit_ + rate * travelled;
  const double births = std::floor(credit);
  for (double k = 1.0; k <= births; k += 1.0) {
    // Fraction of the way from last frame's position to this one's where birth k falls.
    const double along = (k - distanceCredit_) / (rate * travelled);
    const Pose birth{glm::mix(from, here, static_cast<float>(along)), frame.pose.rotation};
    // Births nearer the old position happened earlier and so are older: at 0.25 of the way the age
    // is 0.75 of dt.
    if (!Spawn(birth, static_cast<float>((1.0 - along) * dt), frame)) break;
  }
  distanceCredit_ = credit - births;
}

// Returns false only when the pool is full, which tells the emission loops to stop. The birth pose
// places the shape in the world, while frame.pose converts the result into the simulation space;
// the two differ for births along the path.
bool ParticleSystem::Spawn(const Pose& birth, float ageNow, const Frame& frame) {
  if (particles_.size() >= poolSize()) return false;
  LiveParticle p;
  p.startLifetime = std::max(startLifetime.Pick(), kMinLifetime);
  p.remainingLifetime = p.startLifetime;
  const float speed = startSpeed.Pick();
  p.startSize = std::max(startSize.Pick(), 0.0f);
  p.rotation = startRotation.Pick();
  p.startColor = startColor.Pick();
  const ParticleShapeModule::Sample sample = shape.Draw();
  const glm::vec3 worldPosition = birth.position + birth.rotation * sample.position;
  const glm::vec3 worldVelocity = birth.rotation * sample.direction * speed;
  p.position = FromWorldPoint(worldPosition, frame.pose);
  p.velocity = FromWorldDirection(worldVelocity, frame.pose);
  // Born part-way through the frame: catch up with the rest of it now.
  if (ageNow > 0.0f && !Step(p, ageNow, frame)) return true;
  ReserveRoom();  // grows only when maxParticles was raised since the last reservation
  particles_.push_back(p);
  return true;
}

// Ages and moves one particle; false means it is over and the caller must drop it. An expired
// particle is not moved, so it cannot hit anything on its last step.
bool ParticleSystem::Step(LiveParticle& p, float dt, const Frame& frame) {
  p.remainingLifetime -= dt;
  if (p.remainingLifetime <= kLifetimeEpsilon) return false;
  const glm::vec3 from = p.position;
  // Exact for constant acceleration, so a particle's fall matches p0 + v0 t + g t^2 / 2.
  p.position += p.velocity * dt + 0.5f * frame.gravity * (dt * dt);
  // Velocity changes after the position, whose formula needs the speed at the start of the step.
  p.velocity += frame.gravity * dt;
  if (collision.enabled && frame.physics != nullptr) return Collide(p, from, frame);
  return true;
}

// Tests the move as a ray in world space and returns whether the particle survives. Both ends use
// this frame's pose, so for Local particles the object's own motion is not part of the ray.
bool ParticleSystem::Collide(LiveParticle& p, const glm::vec3& from, const Frame& frame) {
  const glm::vec3 start = ToWorldPoint(from, frame.pose);
  const glm::vec3 move = ToWorldPoint(p.position, frame.pose) - start;
  const float distance = glm::length(move);
  // Too short a move has no usable direction for a ray.
  if (!(distance > 1e-6f)) return true;
  if (frame.rayTargets != nullptr && !MoveNearAny(start, start + move, *frame.rayTargets)) return true;
  const std::optional<RaycastHit> hit = frame.physics->Raycast(start, move, distance, CollisionFilter());
  if (!hit) return true;

  const glm::vec3 n = hit->normal;
  glm::vec3 velocity = ToWorldDirection(p.velocity, frame.pose);
  // Turns round the part of the velocity along the normal. Example: (1, -2, 0) on a floor with
  // normal (0, 1, 0) and bounce 0.5 becomes (0.5, 1, 0).
  velocity = (velocity - 2.0f * glm::dot(velocity, n) * n) * std::max(collision.bounce, 0.0f);
  p.velocity = FromWorldDirection(velocity, frame.pose);
  // The rest of the move beyond the hit is dropped; the particle goes on from here in its next
  // step.
  p.position = FromWorldPoint(hit->point + n * kSurfaceGap, frame.pose);
  p.remainingLifetime -= std::clamp(collision.lifetimeLoss, 0.0f, 1.0f) * p.startLifetime;

  // Recorded before the lifetime check below, so a hit that kills the particle is reported too.
  if (frame.hits != nullptr) {
    if (Collider* collider = frame.physics->ColliderOf(*hit)) RecordHit(*collider, frame);
  }
  return p.remainingLifetime > kLifetimeEpsilon;
}

void ParticleSystem::RecordHit(Collider& collider, const Frame& frame) {
  GameObject* hitObject = &collider.gameObject();
  std::vector<CollisionRecord>& hits = *frame.hits;
  for (std::size_t i = frame.firstHit; i < hits.size(); ++i) {
    if (hits[i].hit.Get() == hitObject) return;  // once per object per frame
  }
  GameObject* bodyObject = nullptr;
  if (Rigidbody* body = collider.attachedRigidbody(); body != nullptr && &body->gameObject() != hitObject) {
    // Set only when the body sits on another object than the collider; otherwise it stays null and
    // the same object is not listed twice.
    bodyObject = &body->gameObject();
  }
  hits.push_back({this, &gameObject(), hitObject, bodyObject});
}

// [SECTION] Spaces. Local particles live in the object's frame of position and rotation.

glm::vec3 ParticleSystem::ToWorldPoint(const glm::vec3& p, const Pose& pose) const {
  return simulationSpace == ParticleSimulationSpace::World ? p : pose.position + pose.rotation * p;
}
glm::vec3 ParticleSystem::ToWorldDirection(const glm::vec3& d, const Pose& pose) const {
  return simulationSpace == ParticleSimulationSpace::World ? d : pose.rotation * d;
}
glm::vec3 ParticleSystem::FromWorldPoint(const glm::vec3& p, const Pose& pose) const {
  // The conjugate of a unit quaternion is its inverse, so this undoes ToWorldPoint: first the
  // offset is taken off, then the rotation.
  return simulationSpace == ParticleSimulationSpace::World ? p : glm::conjugate(pose.rotation) * (p - pose.position);
}
glm::vec3 ParticleSystem::FromWorldDirection(const glm::vec3& d, const Pose& pose) const {
  return simulationSpace == ParticleSimulationSpace::World ? d : glm::conjugate(pose.rotation) * d;
}

// [SECTION] Reading the particles

glm::vec3 ParticleSystem::WorldPosition(const LiveParticle& particle) const {
  return ToWorldPoint(particle.position, CurrentPose());
}

Color ParticleSystem::CurrentColor(const LiveParticle& particle) const {
  Color c = particle.startColor;
  if (colorOverLifetime.enabled) {
    const float age = std::clamp(particle.normalizedAge(), 0.0f, 1.0f);
    const Color tint = Color::Lerp(colorOverLifetime.start, colorOverLifetime.end, age);
    c = Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
  }
  return c;
}

float ParticleSystem::CurrentSize(const LiveParticle& particle) const {
  if (!sizeOverLifetime.enabled) return particle.startSize;
  const float age = std::clamp(particle.normalizedAge(), 0.0f, 1.0f);
  // Example: start size 2, multipliers 1 to 0 and a quarter of the life gone give 2 * 0.75 = 1.5.
  return particle.startSize * (sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * age);
}

void ParticleSystem::FillBatch(ParticleBatch& batch) const {
  batch.blend = renderer.blend;
  batch.shape = renderer.shape;
  // Cleared before the enabled check, so a disabled renderer hands over an empty batch instead of
  // the previous particles.
  batch.particles.clear();
  if (!renderer.enabled) return;
  // Read once for the whole batch; WorldPosition would fetch the pose again for each particle.
  const Pose pose = CurrentPose();
  for (const LiveParticle& p : particles_) {
    const Color c = CurrentColor(p);
    Particle out;
    out.position = ToWorldPoint(p.position, pose);
    out.size = CurrentSize(p);
    out.color = c.ToVec4();
    out.rotation = p.rotation;
    batch.particles.push_back(out);
  }
}

}  // namespace engine
