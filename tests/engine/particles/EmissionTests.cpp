// [Particles][Emission] How many particles a system emits and when: the stream, bursts, the cycle
// (duration, looping, start delay), the playback calls and the pool's limit.

#include <algorithm>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "tests/engine/particles/ParticleTestFixture.h"

namespace particles_test {
namespace {

using engine::ParticleStopBehavior;
using engine::ParticleSystem;

using ParticleEmission = ParticleSceneTest;

// Counts live particles after a known number of frames to pin down when births happen and how
// playback calls change that. At 4 particles a second the stream gives one birth at the end of
// each 0.25 s frame, the first at 0.25 s, while a burst at time 0 fires at the start of the first
// frame. MakeSystem hands out a system that is not yet playing, whose particles move at 1 m/s
// along +Z, so a particle's z also tells its age.
struct StreamCase {
  const char* what;
  float rate;   // particles per second
  float frame;  // seconds
  int frames;
  // Only the last case runs longer than this and so wraps round.
  float duration;  // seconds, looping
  std::size_t expected;
  friend void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.what; }
};

class ParticleStream : public ParticleSceneTest, public ::testing::WithParamInterface<StreamCase> {};

// Fractions of a particle must carry over between frames: at 3 a second each frame is worth 0.75,
// and eight of them must give 6.
TEST_P(ParticleStream, RateOverTimeGivesRateTimesElapsedTime) {
  const StreamCase& c = GetParam();
  ParticleSystem* fx = MakeSystem();
  fx->emission.rateOverTime = c.rate;
  fx->duration = c.duration;
  fx->looping = true;
  fx->Play();
  Frames(c.frames, c.frame);
  EXPECT_EQ(fx->particleCount(), c.expected) << c.what;
}

// The last case crosses six cycles of 0.5 s at 1.5 births a frame; rounding down in each frame
// would give 12 instead of 18.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleStream,
                         ::testing::Values(StreamCase{"one a frame", 4.0f, kQuarter, 4, 5.0f, 4},
                                           StreamCase{"several a frame", 10.0f, kQuarter, 8, 5.0f, 20},
                                           StreamCase{"fewer than one a frame", 3.0f, kQuarter, 8, 5.0f, 6},
                                           StreamCase{"frames of 1/60 s", 30.0f, 1.0f / 60.0f, 120, 5.0f, 60},
                                           StreamCase{"the stream runs on across looping cycles", 6.0f, kQuarter, 12,
                                                      0.5f, 18}),
                         CaseName<StreamCase>);

// Frame n starts at (n - 1) x 0.25 s and fires the bursts from its start up to, but not including,
// its end. The second cycle therefore begins with frame 5, and twelve frames make three whole
// cycles.
TEST_F(ParticleEmission, BurstsFireOnceAtTheirTimeAndAgainEveryLoop) {
  ParticleSystem* fx = MakeSystem();
  fx->duration = 1.0f;
  fx->looping = true;
  fx->emission.bursts = {{0.0f, 5}, {0.5f, 3}, {1.5f, 100}};  // the last lies beyond the duration
  fx->Play();
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 5u) << "the burst at 0 fires in the first frame";
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 5u);
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 8u) << "the burst at 0.5 s fires in the frame that starts there";
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 8u);
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 13u) << "the second cycle fires the burst at 0 again";
  Frames(7);
  EXPECT_EQ(fx->particleCount(), 24u) << "three cycles of 5 + 3, never the burst beyond the duration";
}

TEST_F(ParticleEmission, ANonLoopingSystemEmitsForItsDurationThenStopsWhenItsParticlesDie) {
  ParticleSystem* fx = MakeSystem();
  fx->duration = 1.0f;
  fx->looping = false;
  fx->startLifetime = 0.5f;
  fx->emission.rateOverTime = 4.0f;
  // The last frame of the cycle includes its end, so this burst fires in frame 4.
  fx->emission.bursts = {{1.0f, 2}};  // at exactly the end of a non-looping cycle
  fx->Play();
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_TRUE(fx->isEmitting());
  Frames(3);
  EXPECT_TRUE(fx->isEmitting());
  EXPECT_FLOAT_EQ(fx->time(), 0.75f);
  Frames(1);
  // Born at 0.75 s and 1 s (the one from 0.5 s reached its 0.5 s), plus the burst at 1 s.
  EXPECT_EQ(fx->particleCount(), 4u);
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_TRUE(fx->isPlaying()) << "playing while its particles live";
  EXPECT_FLOAT_EQ(fx->time(), 1.0f);
  // At 1.25 s the particle born at 0.75 s dies. The other three, born at 1 s, follow at 1.5 s, and
  // only then does the system stop playing.
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 3u);
  EXPECT_TRUE(fx->isPlaying());
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 0u);
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_TRUE(fx->isStopped());
  Frames(8);
  EXPECT_EQ(fx->particleCount(), 0u) << "nothing more is emitted";
}

TEST_F(ParticleEmission, ALoopingSystemKeepsEmittingPastItsDuration) {
  ParticleSystem* fx = MakeSystem();
  fx->duration = 1.0f;
  fx->looping = true;
  // Lies between two frame steps, so a particle outlives its birth by two frames and is gone in
  // the third, at 0.75 s.
  fx->startLifetime = 0.6f;
  fx->emission.rateOverTime = 4.0f;
  fx->Play();
  Frames(20);
  EXPECT_TRUE(fx->isEmitting());
  EXPECT_EQ(fx->particleCount(), 3u) << "born 0, 0.25 and 0.5 s ago";
  EXPECT_FLOAT_EQ(fx->time(), 0.0f) << "five whole cycles";
}

// The second frame runs from 0.25 to 0.5 s and the delay ends at 0.375 s, so the burst is
// simulated for the remaining 0.125 s at once. time() counts from the end of the delay.
TEST_F(ParticleEmission, StartDelayWaitsAndTheFirstBirthsAreAgedByTheRestOfTheFrame) {
  ParticleSystem* fx = MakeSystem();
  fx->startDelay = 0.375f;
  fx->startLifetime = 2.0f;
  fx->emission.bursts = {{0.0f, 3}};
  fx->Play();
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 0u);
  EXPECT_TRUE(fx->isEmitting()) << "waiting counts as emitting";
  Frames(1);  // the delay ends 0.125 s into this frame
  ASSERT_EQ(fx->particleCount(), 3u);
  for (const ParticleSystem::LiveParticle& p : fx->particles()) {
    EXPECT_FLOAT_EQ(p.remainingLifetime, 2.0f - 0.125f);
    EXPECT_FLOAT_EQ(p.position.z, 0.125f) << "moved for the rest of the frame at 1 m/s";
  }
  EXPECT_FLOAT_EQ(fx->time(), 0.125f);
}

TEST_F(ParticleEmission, StopEndsEmissionAndClearsWhenAsked) {
  ParticleSystem* fx = MakeSystem();
  fx->emission.rateOverTime = 4.0f;
  fx->Play();
  Frames(2);
  ASSERT_EQ(fx->particleCount(), 2u);

  fx->Stop();
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_TRUE(fx->isPlaying()) << "its particles live on";
  Frames(4);
  EXPECT_EQ(fx->particleCount(), 2u) << "no births after Stop";
  ASSERT_EQ(fx->particles().size(), 2u);
  // The older particle was born at 0.25 s and is now 1.25 s old; the younger has only reached z =
  // 1, so the check relies on the older being listed first.
  EXPECT_GT(fx->particles()[0].position.z, 1.0f) << "the particles still move";

  fx->Play();
  EXPECT_TRUE(fx->isEmitting()) << "Play after Stop starts a new cycle";
  EXPECT_FLOAT_EQ(fx->time(), 0.0f);
  // The restart resets the clock but keeps the two old particles, so one birth makes three.
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 3u);

  fx->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(fx->particleCount(), 0u);
  EXPECT_TRUE(fx->isStopped());
  Frames(4);
  EXPECT_EQ(fx->particleCount(), 0u);
}

TEST_F(ParticleEmission, PlaybackCallsReachChildSystemsUnlessAskedNot) {
  ParticleSystem* parent = MakeSystem("Parent");
  ParticleSystem* child = MakeSystem("Child");
  child->transform().SetParent(&parent->transform());
  parent->emission.rateOverTime = 4.0f;
  child->emission.rateOverTime = 4.0f;

  // Calls are passed down even when the parent is already in the state asked for: the next Play()
  // finds it playing and the last Stop() finds it stopped.
  parent->Play(false);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  Frames(1);
  EXPECT_EQ(child->particleCount(), 1u);

  parent->Pause();
  EXPECT_TRUE(child->isPaused());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  // Clears the parent alone, so the child still has a particle for Clear() to remove.
  parent->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(child->isEmitting());
  parent->Clear();
  EXPECT_EQ(child->particleCount(), 0u);
  parent->Stop();
  EXPECT_FALSE(child->isEmitting());
}

TEST_F(ParticleEmission, PauseFreezesEverythingUntilPlay) {
  ParticleSystem* fx = MakeSystem();
  fx->emission.rateOverTime = 4.0f;
  fx->Play();
  Frames(2);
  fx->Pause();
  EXPECT_TRUE(fx->isPaused());
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_FALSE(fx->isEmitting());
  const float z = fx->particles()[0].position.z;
  Frames(4);
  EXPECT_EQ(fx->particleCount(), 2u);
  EXPECT_FLOAT_EQ(fx->particles()[0].position.z, z);
  EXPECT_FLOAT_EQ(fx->time(), 0.5f);
  // Unlike Play after Stop, this keeps the 0.5 s already on the clock.
  fx->Play();
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 3u) << "resumed, not restarted";
  EXPECT_FLOAT_EQ(fx->time(), 0.75f);
}

TEST_F(ParticleEmission, EmitWorksWhateverTheStateAndThePoolCapsTheCount) {
  ParticleSystem* fx = MakeSystem();
  fx->startLifetime = 0.5f;
  fx->maxParticles = 20;
  // Born before the frame starts, these age by the whole of it, and the second frame brings them
  // to their 0.5 s lifetime.
  fx->Emit(3);
  EXPECT_EQ(fx->particleCount(), 3u);
  EXPECT_FALSE(fx->isPlaying()) << "Emit does not play a stopped system";
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 3u) << "its particles are simulated all the same";
  EXPECT_FLOAT_EQ(fx->particles()[0].position.z, 0.25f);
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 0u);

  // Only 20 of the 50 fit. They are 0.25 s old after the frame, so the pool is still full when
  // Emit asks for more.
  fx->emission.bursts = {{0.0f, 50}};
  fx->Play();
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 20u);
  fx->Emit(5);
  EXPECT_EQ(fx->particleCount(), 20u);
}

TEST_F(ParticleEmission, EnablingPlaysOnAwakeAndDisablingClears) {
  engine::GameObject* object = scene.CreateGameObject("Glow");
  // Adding the component to an active object starts it at once, before the rate is set.
  auto* fx = object->AddComponent<ParticleSystem>();
  fx->emission.rateOverTime = 4.0f;
  EXPECT_TRUE(fx->isPlaying()) << "playOnAwake is on by default";
  Frames(2);
  EXPECT_EQ(fx->particleCount(), 2u);

  object->SetActive(false);
  EXPECT_EQ(fx->particleCount(), 0u);
  EXPECT_TRUE(fx->isStopped());
  EXPECT_EQ(engine::ParticleSystemManager::Of(scene).systemCount(), 0u);
  Frames(2);
  EXPECT_EQ(fx->particleCount(), 0u) << "an inactive system does not step";

  object->SetActive(true);
  EXPECT_TRUE(fx->isPlaying());
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 1u);
}

TEST_F(ParticleEmission, TimeScaleZeroFreezesSystems) {
  ParticleSystem* fx = MakeSystem();
  fx->emission.rateOverTime = 4.0f;
  fx->Play();
  Frames(1);
  scene.clock().SetTimeScale(0.0f);
  Frames(4);
  EXPECT_EQ(fx->particleCount(), 1u);
  // Born at the very end of the first frame, the particle has not moved yet, and frames of zero
  // game time leave it there.
  EXPECT_FLOAT_EQ(fx->particles()[0].position.z, 0.0f);
  scene.clock().SetTimeScale(2.0f);
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 3u) << "a frame of 0.25 s at time scale 2 is 0.5 s of game clock";
}

TEST_F(ParticleEmission, RateOverDistanceSpreadsBirthsAlongThePath) {
  ParticleSystem* fx = MakeSystem();
  // World space and zero speed leave each particle at its birth point, so x records the path.
  fx->simulationSpace = engine::ParticleSimulationSpace::World;
  fx->startSpeed = 0.0f;
  fx->emission.rateOverDistance = 2.0f;
  fx->Play();
  Frames(1);  // notes where it starts
  // Three moves of 1 m at 2 births per metre give x = 0.5, 1.0 and so on to 3.0; births at the
  // emitter's position alone would come in pairs at 1, 2 and 3.
  for (int i = 1; i <= 3; ++i) {
    fx->transform().SetPosition(glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
    Frames(1);
  }
  ASSERT_EQ(fx->particleCount(), 6u);
  std::vector<float> xs;
  for (const ParticleSystem::LiveParticle& p : fx->particles()) xs.push_back(p.position.x);
  std::sort(xs.begin(), xs.end());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], 0.5f * static_cast<float>(i + 1), 1e-5f);
}

TEST_F(ParticleEmission, InstantiatedCopiesKeepTheSettingsAndStartAfresh) {
  ParticleSystem* fx = MakeSystem();
  fx->emission.rateOverTime = 4.0f;
  fx->emission.bursts = {{0.5f, 7}};
  fx->startSize = engine::ParticleRange(0.1f, 0.3f);
  // Set after fx was created, so fx itself needs the explicit Play(); the copy starts with the
  // flag already on.
  fx->playOnAwake = true;
  fx->Play();
  // Leaves fx at 0.5 s with two particles, so the zeros checked on the copy show that running
  // state is not carried over.
  Frames(2);
  ParticleSystem* copy = engine::Instantiate(*fx);
  EXPECT_EQ(copy->particleCount(), 0u);
  EXPECT_EQ(copy->emission.bursts.size(), 1u);
  EXPECT_EQ(copy->startSize, fx->startSize);
  EXPECT_TRUE(copy->isPlaying()) << "its playOnAwake played it";
  EXPECT_FLOAT_EQ(copy->time(), 0.0f);
}

}  // namespace
}  // namespace particles_test
