// [Particles][Motion] What happens to a particle once born: where the shapes put it and send it,
// lifetime, gravity, simulation space, colour and size over its life, drawing, and replays.

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Instantiate.h"
#include "engine/core/MathConventions.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/particles/ParticleTestFixture.h"

namespace particles_test {
namespace {

using engine::ParticleSimulationSpace;
using engine::ParticleSystem;

using ParticleMotion = ParticleSceneTest;

// The dot product of two unit vectors can round to just above 1, where acos gives NaN, so it is
// clamped first. Both vectors must have a length: normalizing a zero vector gives NaN, which the
// clamp does not remove.
float DegreesBetween(glm::vec3 a, glm::vec3 b) {
  const float c = glm::dot(glm::normalize(a), glm::normalize(b));
  return std::acos(std::clamp(c, -1.0f, 1.0f)) * engine::kRadToDeg;
}

// [SECTION] Lifetime

struct LifetimeCase {
  float lifetime;   // seconds
  float frame;      // seconds
  // Must satisfy framesAlive * frame < lifetime <= (framesAlive + 1) * frame. With 0.35 s and
  // frames of 0.1 s, three frames leave 0.05 s and the fourth uses that up.
  int framesAlive;  // the particles are still there after this many frames, gone one later
  friend void PrintTo(const LifetimeCase& c, std::ostream* os) {
    *os << "lifetime " << c.lifetime << " s, frames of " << c.frame << " s";
  }
};

class ParticleLifetime : public ParticleSceneTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(ParticleLifetime, ParticlesDieWhenTheirLifetimeIsSpent) {
  const LifetimeCase& c = GetParam();
  ParticleSystem* fx = MakeSystem();
  fx->startLifetime = c.lifetime;
  // Emit runs between frames, so the newborn particles have spent nothing yet and the first frame
  // takes its full length off them.
  fx->Emit(10);
  Frames(c.framesAlive, c.frame);
  EXPECT_EQ(fx->particleCount(), 10u) << "after " << c.framesAlive << " frames";
  // With 1 s and quarter-second frames the remaining time reaches exactly zero here, so a particle
  // with nothing left must count as dead, not live for one more frame.
  Frames(1, c.frame);
  EXPECT_EQ(fx->particleCount(), 0u);
}

// 1/60 has no exact binary form, so the second case also asks that rounding over sixty steps does
// not keep the particles for an extra frame.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleLifetime,
                         ::testing::Values(LifetimeCase{1.0f, kQuarter, 3}, LifetimeCase{1.0f, 1.0f / 60.0f, 59},
                                           LifetimeCase{0.35f, 0.1f, 3}));

TEST_F(ParticleMotion, RandomLifetimesStayWithinTheirRange) {
  ParticleSystem* fx = MakeSystem();
  fx->startLifetime = engine::ParticleRange(0.5f, 1.5f);
  fx->Emit(200);
  // Both start values fail the last two checks, so a system that emitted nothing cannot pass. The
  // chance that 200 even draws all miss the lowest tenth of the range is 0.9^200, below one in a
  // billion, and the fixture's fixed seed makes the outcome repeatable.
  float shortest = 10.0f, longest = 0.0f;
  for (const ParticleSystem::LiveParticle& p : fx->particles()) {
    shortest = std::min(shortest, p.startLifetime);
    longest = std::max(longest, p.startLifetime);
  }
  EXPECT_GE(shortest, 0.5f);
  EXPECT_LE(longest, 1.5f);
  EXPECT_LT(shortest, 0.6f) << "the range is used, not one end of it";
  EXPECT_GT(longest, 1.4f);
}

// [SECTION] Gravity

struct GravityCase {
  const char* what;
  bool physicsGravity;  // set the scene's physics gravity to (0, -2, 0) instead of the default
  float modifier;
  ParticleSimulationSpace space;
  glm::vec3 eulerDegrees;  // the emitter's rotation; the particle leaves along its +Z
  friend void PrintTo(const GravityCase& c, std::ostream* os) { *os << c.what; }
};

class ParticleGravity : public ParticleSceneTest, public ::testing::WithParamInterface<GravityCase> {};

// Compares the position after half a second with the closed form start + v0 t + g t^2 / 2. In the
// default case y is 2 - 0.5 * 9.81 * 0.25 = 0.774 and z is 3 + 3 * 0.5 = 4.5. Changing the
// velocity first and then moving by it would end about 0.04 m too low after thirty frames, far
// outside the 1e-4 tolerance, so each step has to account for the acceleration within the frame.
TEST_P(ParticleGravity, ParticlesFallAsConstantAccelerationDoes) {
  const GravityCase& c = GetParam();
  // Has to match the physics world's default, because the cases without physicsGravity leave that
  // world untouched.
  glm::vec3 gravity(0.0f, -9.81f, 0.0f);
  if (c.physicsGravity) {
    gravity = glm::vec3(0.0f, -2.0f, 0.0f);
    engine::PhysicsSystem::Of(scene).world().SetGravity(gravity);
  }
  const glm::vec3 start(1.0f, 2.0f, 3.0f);
  ParticleSystem* fx = MakeSystem("Fx", start);
  fx->transform().SetEulerAngles(c.eulerDegrees);
  fx->simulationSpace = c.space;
  fx->gravityModifier = c.modifier;
  fx->startSpeed = 3.0f;
  fx->Emit(1);
  // Taken after the rotation is set, so it is the direction the emitter had when Emit ran.
  const glm::vec3 v0 = fx->transform().forward() * 3.0f;
  Frames(30, 1.0f / 60.0f);
  ASSERT_EQ(fx->particleCount(), 1u);
  const float t = 30.0f / 60.0f;
  const glm::vec3 expected = start + v0 * t + 0.5f * gravity * c.modifier * t * t;
  // A Local particle's stored position is relative to its emitter, so it is converted before the
  // comparison. In the rotated case the emitter's down is not the world's down, and gravity
  // applied without turning it into local space would miss the expected point.
  const glm::vec3 actual = fx->WorldPosition(fx->particles()[0]);
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << c.what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << c.what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleGravity,
    ::testing::Values(
        GravityCase{"default gravity, world space", false, 1.0f, ParticleSimulationSpace::World, {0, 0, 0}},
        GravityCase{"modifier 2", false, 2.0f, ParticleSimulationSpace::World, {0, 0, 0}},
        GravityCase{"no modifier, no fall", false, 0.0f, ParticleSimulationSpace::World, {0, 0, 0}},
        GravityCase{"the physics world's gravity", true, 1.0f, ParticleSimulationSpace::World, {0, 0, 0}},
        GravityCase{
            "local space still falls down the world", false, 0.5f, ParticleSimulationSpace::Local, {-90, 30, 0}}),
    CaseName<GravityCase>);

// [SECTION] Shapes

struct ConeCase {
  float angle;   // degrees
  float radius;  // metres
  friend void PrintTo(const ConeCase& c, std::ostream* os) { *os << "angle " << c.angle << ", radius " << c.radius; }
};

class ParticleCone : public ParticleSceneTest, public ::testing::WithParamInterface<ConeCase> {};

// No frame runs after Emit, so the positions are still those of birth and the base disc can be
// checked as a flat plane at the emitter's height.
TEST_P(ParticleCone, DirectionsStayWithinTheAngleAndBirthsOnTheBase) {
  const ConeCase& c = GetParam();
  ParticleSystem* fx = MakeSystem("Fx", glm::vec3(2.0f, 1.0f, 0.0f));
  fx->transform().SetEulerAngles(glm::vec3(-90.0f, 0.0f, 0.0f));  // +Z turned to point up
  // Stored positions and velocities are then world values, which is why the checks below subtract
  // the emitter's x of 2 and expect its y of 1.
  fx->simulationSpace = ParticleSimulationSpace::World;
  fx->shape.enabled = true;
  fx->shape.shape = engine::ParticleShapeType::Cone;
  fx->shape.angle = c.angle;
  fx->shape.radius = c.radius;
  fx->Emit(400);
  float widest = 0.0f, farthest = 0.0f;
  for (const ParticleSystem::LiveParticle& p : fx->particles()) {
    const float off = DegreesBetween(p.velocity, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_LE(off, c.angle + 0.01f);
    widest = std::max(widest, off);
    EXPECT_NEAR(p.position.y, 1.0f, 1e-5f) << "born on the base disc";
    const float fromAxis = glm::length(glm::vec2(p.position.x - 2.0f, p.position.z));
    EXPECT_LE(fromAxis, c.radius + 1e-5f);
    farthest = std::max(farthest, fromAxis);
  }
  // The upper limits alone would pass if all particles left straight up from the centre, so the
  // extremes must also come close to them: for 25 degrees the widest must lie between 22.5 and
  // 25.01. With an angle or radius of 0 the lower bound is 0 and holds by itself.
  EXPECT_GE(widest, 0.9f * c.angle) << "directions fill the cone";
  EXPECT_GE(farthest, 0.9f * c.radius) << "births fill the disc";
}

// Two rows are degenerate cones: radius 0 puts all births on one point, and angle 0 sends the
// particles out in parallel from a disc.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleCone,
                         ::testing::Values(ConeCase{25.0f, 1.0f}, ConeCase{10.0f, 0.0f}, ConeCase{60.0f, 0.3f},
                                           ConeCase{0.0f, 0.5f}));

TEST_F(ParticleMotion, SphereHemisphereAndBoxPlaceBirthsInsideThemMovingTheirWay) {
  // Adds a fresh system at the world origin and runs no frame, so a particle's position is its
  // birth offset and the length of that is its distance from the centre.
  auto emit = [this](engine::ParticleShapeType type) {
    ParticleSystem* fx = MakeSystem();
    fx->simulationSpace = ParticleSimulationSpace::World;
    fx->shape.enabled = true;
    fx->shape.shape = type;
    fx->shape.radius = 2.0f;
    fx->shape.boxSize = glm::vec3(2.0f, 4.0f, 6.0f);
    fx->Emit(300);
    return fx;
  };
  for (auto type : {engine::ParticleShapeType::Sphere, engine::ParticleShapeType::Hemisphere}) {
    ParticleSystem* fx = emit(type);
    // No unit velocity has a z above 1, so whatever directions come out can only lower this or
    // leave it.
    float lowestZ = 1.0f;
    for (const ParticleSystem::LiveParticle& p : fx->particles()) {
      EXPECT_LE(glm::length(p.position), 2.0f + 1e-5f);
      EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-5f);
      // The position projected on the direction equals its own length only when both point the
      // same way: a birth at (0, 0, 1.5) gives 1.5 when moving along +Z but 0 when moving along
      // +X.
      EXPECT_NEAR(glm::dot(p.position, glm::normalize(p.velocity)), glm::length(p.position), 1e-4f)
          << "straight out from the centre";
      lowestZ = std::min(lowestZ, p.velocity.z);
    }
    if (type == engine::ParticleShapeType::Hemisphere) {
      EXPECT_GE(lowestZ, 0.0f) << "the +Z half only";
    } else {
      // One twentieth of an evenly filled sphere's directions lie below -0.9, about 15 of the 300.
      EXPECT_LT(lowestZ, -0.9f) << "every way";
    }
  }
  ParticleSystem* box = emit(engine::ParticleShapeType::Box);
  // Collects the largest distance on each axis separately, whichever particle it comes from.
  // boxSize holds full edge lengths, so a box of (2, 4, 6) around the emitter reaches 1, 2 and 3
  // to either side.
  glm::vec3 reach(0.0f);
  for (const ParticleSystem::LiveParticle& p : box->particles()) {
    reach = glm::max(reach, glm::abs(p.position));
    EXPECT_EQ(p.velocity, glm::vec3(0.0f, 0.0f, 1.0f));
  }
  EXPECT_LE(reach.x, 1.0f);
  EXPECT_LE(reach.y, 2.0f);
  EXPECT_LE(reach.z, 3.0f);
  EXPECT_GT(reach.x, 0.9f);
  EXPECT_GT(reach.z, 2.7f);
}

// [SECTION] Simulation space

TEST_F(ParticleMotion, LocalParticlesFollowTheirObjectAndWorldParticlesStay) {
  // Its space is left unset, so the test also relies on Local being the default.
  ParticleSystem* local = MakeSystem("Local");
  ParticleSystem* world = MakeSystem("World");
  world->simulationSpace = ParticleSimulationSpace::World;
  for (ParticleSystem* fx : {local, world}) {
    fx->startSpeed = 0.0f;
    fx->Emit(1);
    // The object moves and turns after the birth. With speed 0 and no gravity, a change in the
    // particle's world position can only come from following the object.
    fx->transform().SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
    fx->transform().SetEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
  }
  Frames(1);
  EXPECT_NEAR(glm::length(local->WorldPosition(local->particles()[0]) - glm::vec3(5, 0, 0)), 0.0f, 1e-5f);
  EXPECT_EQ(world->WorldPosition(world->particles()[0]), glm::vec3(0.0f));

  // A local particle moving along the object's +Z keeps doing so as the object turns.
  local->startSpeed = 1.0f;
  // Removes the earlier particle so that index 0 is the new one, which starts at x = 5 and covers
  // 1 m/s * 0.25 s.
  local->Clear();
  local->Emit(1);
  Frames(1);
  const glm::vec3 p = local->WorldPosition(local->particles()[0]);
  EXPECT_NEAR(p.x, 5.25f, 1e-5f) << "heading 90 turns +Z into +X";
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}

// [SECTION] Over the lifetime, and drawing

TEST_F(ParticleMotion, ColourAndSizeFollowTheParticlesAgeAndFillBatchDrawsThem) {
  ParticleSystem* fx = MakeSystem("Fx", glm::vec3(0.0f, 1.0f, 0.0f));
  // Makes two quarter-second frames exactly half of the life, so both curves can be checked at
  // their midpoints.
  fx->startLifetime = 1.0f;
  fx->startSize = 0.2f;
  fx->startRotation = 30.0f;
  fx->SetStartColor(engine::Color(0.5f, 1.0f, 1.0f, 1.0f));
  fx->colorOverLifetime.enabled = true;
  fx->colorOverLifetime.start = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
  fx->colorOverLifetime.end = engine::Color(1.0f, 0.0f, 0.0f, 0.0f);
  fx->sizeOverLifetime.enabled = true;
  fx->sizeOverLifetime.start = 1.0f;
  fx->sizeOverLifetime.end = 3.0f;
  fx->renderer.blend = engine::ParticleBlend::Additive;
  fx->renderer.shape = engine::ParticleShape::Square;
  fx->Emit(1);

  engine::ParticleBatch batch;
  batch.particles.resize(7);  // left over from a previous frame: replaced
  // At age 0 both curves stand at their start of 1, so the start colour and size must come through
  // unchanged.
  fx->FillBatch(batch);
  ASSERT_EQ(batch.particles.size(), 1u);
  EXPECT_EQ(batch.particles[0].color, glm::vec4(0.5f, 1.0f, 1.0f, 1.0f)) << "at birth: the start tint";
  EXPECT_FLOAT_EQ(batch.particles[0].size, 0.2f);

  Frames(2);  // half its life
  fx->FillBatch(batch);
  ASSERT_EQ(batch.particles.size(), 1u);
  const engine::Particle& drawn = batch.particles[0];
  EXPECT_EQ(batch.blend, engine::ParticleBlend::Additive);
  EXPECT_EQ(batch.shape, engine::ParticleShape::Square);
  // Halfway, the lifetime tint is (1, 0.5, 0.5, 0.5); multiplied channel by channel with the start
  // tint (0.5, 1, 1, 1) it gives 0.5 throughout. The size is 0.2 times 2, the midpoint of 1 and 3.
  EXPECT_FLOAT_EQ(drawn.color.r, 0.5f);
  EXPECT_FLOAT_EQ(drawn.color.g, 0.5f);
  EXPECT_FLOAT_EQ(drawn.color.b, 0.5f);
  EXPECT_FLOAT_EQ(drawn.color.a, 0.5f);
  EXPECT_FLOAT_EQ(drawn.size, 0.4f);
  EXPECT_FLOAT_EQ(drawn.rotation, 30.0f);
  // The particle went 0.5 m along +Z from an emitter at height 1. The system is in its default
  // local space, so FillBatch has to add the emitter's position.
  EXPECT_NEAR(glm::length(drawn.position - glm::vec3(0.0f, 1.0f, 0.5f)), 0.0f, 1e-5f) << "world position";

  // The particle is still alive, so a disabled renderer must empty the batch itself; leaving the
  // earlier contents would draw them again.
  fx->renderer.enabled = false;
  fx->FillBatch(batch);
  EXPECT_TRUE(batch.particles.empty());
}

TEST_F(ParticleMotion, TheManagerGivesOneBatchPerSystemWithLiveParticles) {
  ParticleSystem* a = MakeSystem("A");
  ParticleSystem* b = MakeSystem("B");
  MakeSystem("Idle");
  // The counts differ so that each batch can be matched to its system: A's comes before B's, and
  // Idle adds no empty batch.
  a->Emit(3);
  b->Emit(2);
  std::vector<engine::ParticleBatch> batches;
  engine::ParticleSystemManager::Of(scene).FillBatches(batches);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].particles.size(), 3u);
  EXPECT_EQ(batches[1].particles.size(), 2u);
}

TEST_F(ParticleMotion, TheRenderSystemsFramesGetTheBatchesThroughTheParticleFrameFiller) {
  ParticleSystem* a = MakeSystem("A");
  a->Emit(3);
  engine::RenderFrame frame;
  frame.particles.emplace_back();  // left from the last frame: BuildFrame starts afresh
  // The test never asks the manager to fill anything, so the batch has to arrive through the frame
  // build alone. Had the leftover entry been kept, there would be two.
  engine::RenderSystem::Of(scene).BuildFrame(frame, {540, 1170});
  ASSERT_EQ(frame.particles.size(), 1u) << "one filler, added by ParticleSystemManager::Of, run once";
  EXPECT_EQ(frame.particles[0].particles.size(), 3u);
}

TEST_F(ParticleMotion, RandomStartColoursBlendBetweenTheTwoEnds) {
  ParticleSystem* fx = MakeSystem();
  fx->startColor = engine::ParticleColorRange(engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 1));
  fx->Emit(100);
  float reddest = 0.0f, bluest = 0.0f;
  for (const ParticleSystem::LiveParticle& p : fx->particles()) {
    // One blend factor t for all channels gives (1 - t, 0, t), so red and blue add up to 1.
    // Drawing each channel on its own would break this, for example with 0.9 and 0.8.
    EXPECT_NEAR(p.startColor.r + p.startColor.b, 1.0f, 1e-5f) << "on the line between the two";
    EXPECT_EQ(p.startColor.g, 0.0f);
    reddest = std::max(reddest, p.startColor.r);
    bluest = std::max(bluest, p.startColor.b);
  }
  EXPECT_GT(reddest, 0.9f);
  EXPECT_GT(bluest, 0.9f);
}

// [SECTION] Replays

TEST_F(ParticleMotion, TheSameSeedReplaysExactlyAndAnotherDoesNot) {
  // Seeds the shared generator before anything is drawn from it, then plays a system that draws on
  // random ranges for lifetime, speed, size, rotation and colour. Ninety frames are 1.5 s, so 40
  // births a second give about 60 besides the burst, and lifetimes from 0.5 s let some die within
  // the run.
  auto run = [this](uint64_t seed) {
    engine::Random::InitState(seed);
    ParticleSystem* fx = MakeSystem();
    fx->simulationSpace = ParticleSimulationSpace::World;
    fx->gravityModifier = 0.3f;
    fx->startLifetime = engine::ParticleRange(0.5f, 2.0f);
    fx->startSpeed = engine::ParticleRange(1.0f, 4.0f);
    fx->startSize = engine::ParticleRange(0.1f, 0.3f);
    fx->startRotation = engine::ParticleRange(0.0f, 360.0f);
    fx->startColor = engine::ParticleColorRange(engine::Color(1, 0, 0, 1), engine::Color(1, 1, 0, 1));
    fx->shape.enabled = true;
    fx->shape.shape = engine::ParticleShapeType::Sphere;
    fx->emission.rateOverTime = 40.0f;
    fx->emission.bursts = {{0.0f, 20}};
    fx->Play();
    Frames(90, 1.0f / 60.0f);
    // Copied before the object is destroyed, since the particles belong to the system. Destroying
    // it keeps a system from an earlier run from playing on and drawing random numbers during the
    // next.
    std::vector<ParticleSystem::LiveParticle> out(fx->particles().begin(), fx->particles().end());
    engine::DestroyImmediate(&fx->gameObject());
    return out;
  };
  // Compares in list order and without tolerance: a replay must repeat the same arithmetic, so a
  // difference in the last bit or in the order of particles counts as a failure.
  auto same = [](const std::vector<ParticleSystem::LiveParticle>& a,
                 const std::vector<ParticleSystem::LiveParticle>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].position != b[i].position || a[i].velocity != b[i].velocity ||
          a[i].remainingLifetime != b[i].remainingLifetime || a[i].startSize != b[i].startSize ||
          a[i].rotation != b[i].rotation || !(a[i].startColor == b[i].startColor)) {
        return false;
      }
    }
    return true;
  };
  const auto first = run(7);
  // Two empty lists would compare equal, so the replay check means something only once enough
  // particles are alive.
  ASSERT_GT(first.size(), 30u);
  EXPECT_TRUE(same(first, run(7)));
  EXPECT_FALSE(same(first, run(8)));
}

}  // namespace
}  // namespace particles_test
