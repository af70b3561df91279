#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "mix_meter.h"

using namespace engine;

namespace {

class AudioSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(audio.EnsureOpen());
        audio.StopAll();
    }
    void TearDown() override { audio.StopAll(); }

    AudioSystem& audio = AudioSystem::Get();
};

TEST_F(AudioSystemTest, HeadlessRunsMixOnTheSilentDummyDriver) {
    ASSERT_TRUE(Application::isHeadless());
    EXPECT_EQ(audio.driver(), "dummy");
    // 16-bit stereo at 44.1 kHz.
    EXPECT_EQ(audio.bytesPerSecond(), 44100 * 2 * 2);
    testing_support::MixMeter meter;
    EXPECT_GE(meter.PeakOver(2), 0) << "the dummy driver does not advance the mixer";
}

// A busy moment must not lose the looping sounds (water, blower): when the channels run out,
// the oldest one-shot gives way, and only a wall of loops refuses a new sound.
TEST_F(AudioSystemTest, FullChannelsGiveUpTheOldestOneShotButNeverALoop) {
    AudioClipPtr loop = AudioClip::Load("sounds/blower_loop");
    AudioClipPtr chime = AudioClip::Load("sounds/success_chime");
    ASSERT_TRUE(loop && chime);

    Voice oldShot = audio.Start(chime->chunk(), false, 64, chime->name());
    Voice newShot = audio.Start(chime->chunk(), false, 64, chime->name());
    std::vector<Voice> loops;
    for (int i = 2; i < AudioSystem::kMaxChannels; ++i)
        loops.push_back(audio.Start(loop->chunk(), true, 64, loop->name()));
    for (Voice v : loops) ASSERT_TRUE(audio.IsPlaying(v));
    ASSERT_TRUE(audio.IsPlaying(oldShot));

    Voice extra = audio.Start(chime->chunk(), false, 64, chime->name());
    EXPECT_TRUE(audio.IsPlaying(extra));
    EXPECT_FALSE(audio.IsPlaying(oldShot));
    EXPECT_TRUE(audio.IsPlaying(newShot));
    audio.Stop(oldShot);  // the stale voice of a channel that was taken over reaches nothing
    EXPECT_TRUE(audio.IsPlaying(extra));
    for (Voice v : loops) EXPECT_TRUE(audio.IsPlaying(v));

    // Only loops left: the next sound is skipped, with a line saying why.
    loops.push_back(audio.Start(loop->chunk(), true, 64, loop->name()));
    loops.push_back(audio.Start(loop->chunk(), true, 64, loop->name()));
    LogCapture log;
    EXPECT_FALSE(audio.Start(chime->chunk(), false, 64, chime->name()));
    EXPECT_TRUE(log.Contains("'sounds/success_chime' skipped")) << log.Joined();
    for (Voice v : loops) EXPECT_TRUE(audio.IsPlaying(v));

    audio.Stop(loops.front());
    EXPECT_TRUE(audio.IsPlaying(audio.Start(chime->chunk(), false, 64, chime->name())));
}

}  // namespace
