// The publisher's named sound effects: one channel per emitter, throttled, and the user's switch.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/core/VDManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDDataManager.h"
#include "tests/game/core/GameFixture.h"

using Vandrel::GameUtils::VDManager;

namespace {

// Plays one clip for two emitters and reads the result back from the channels the manager keeps,
// each found under the clip name followed by the emitter's instance id. Repeats within the 0.03 s
// interval are dropped per emitter, so the order of plays and clock advances matters. An unknown
// clip name and a switched-off effect setting are tried last, as the switch stays off from then
// on.
TEST(PublisherTest, EffectsAreThrottledPerEmitterAndObeyTheUserSwitch) {
  GameFixture world;
  world.WriteClip("Jumping");
  ASSERT_TRUE(world.Load()) << world.resources->lastError();
  Vandrel::GameUtils::SoundManager* sounds = VDManager::instance->soundManager();
  ASSERT_NE(sounds, nullptr);
  engine::GameObject* a = engine::GameObject::Create("A");
  engine::GameObject* b = engine::GameObject::Create("B");
  auto play = [&](engine::GameObject* emitter) {
    sounds->PlayEffect("Jumping", 1, 1, &emitter->transform(), 40, false, std::to_string(emitter->GetInstanceID()),
                       0.03f);
  };
  // Gives -1 when the channel or its source is missing, so a failure tells that apart from a
  // channel with no one-shots.
  auto overlays = [&](engine::GameObject* emitter) {
    auto* channel = sounds->FindChannel("Jumping" + std::to_string(emitter->GetInstanceID()));
    return channel && channel->audioSource ? channel->audioSource->voice()->oneShotCount() : -1;
  };
  play(a);
  play(a);  // same emitter, same frame: dropped
  play(b);  // another emitter: its own channel
  EXPECT_EQ(overlays(a), 1);
  EXPECT_EQ(overlays(b), 1);
  EXPECT_EQ(sounds->channelCount(), 2u);
  auto* channel = sounds->FindChannel("Jumping" + std::to_string(a->GetInstanceID()));
  EXPECT_EQ(channel->audioSource->transform().parent(), &a->transform()) << "the channel rides on its emitter";
  EXPECT_FLOAT_EQ(channel->audioSource->maxDistance(), 40);
  // Copied now because the second accepted play moves the channel's time on; the copy is needed
  // for the last comparison.
  const float firstUntil = channel->time;
  EXPECT_NEAR(firstUntil, engine::Time::time() + 0.03f, 1e-5f);
  world.Run(0.1f);
  play(a);
  EXPECT_NEAR(sounds->FindChannel("Jumping" + std::to_string(a->GetInstanceID()))->time, engine::Time::time() + 0.03f,
              1e-5f)
      << "after the 0.03 s interval it plays again";
  EXPECT_GT(engine::Time::time(), firstUntil);

  engine::LogCapture log;
  sounds->PlayEffect("Nope", 1, "", 0.03f);
  EXPECT_EQ(log.Count("[SOUNDMANAGER] EFFECT NOT FOUND Nope"), 1);

  // A toggle, not a set: it turns effects off here because they were on for the plays above. C is
  // a fresh emitter, so no earlier channel can be found under its id.
  VDManager::instance->dataManager()->ToggleSoundEffect();
  engine::GameObject* c = engine::GameObject::Create("C");
  play(c);
  EXPECT_EQ(sounds->FindChannel("Jumping" + std::to_string(c->GetInstanceID())), nullptr)
      << "with the effect switch off no channel is even made";
}

}  // namespace
