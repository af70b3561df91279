// A tool's working sound: on while the finger holds the tool, faded out after it lifts,
// picked up again (not restarted) by a finger back down during the fade.
#include "game/tools/WorkingSound.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_fixture.h"
#include "engine/input/input.h"
#include "game/tools/Tool.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class WorkingSoundTest : public testing_support::AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        source_ = MakeSource("sounds/blower_loop", false);
        // Sits on the same object as the audio source it controls.
        sound_ = source_->gameObject().AddComponent<WorkingSound>();
    }
    void Run(double seconds) {
        // The margin stops rounding in the sum from adding a frame.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world.Tick(kFrame);
    }
    engine::InputSystem& input() { return world.Service<engine::InputSystem>(); }

    engine::AudioSource* source_ = nullptr;
    WorkingSound* sound_ = nullptr;
};

TEST_F(WorkingSoundTest, RunsWhileTheFingerIsDownAndFadesOutAfterItLifts) {
    Run(0.2);
    EXPECT_FALSE(source_->isPlaying());
    input().Press({500, 500});
    // A tenth of a second is enough for the sound to reach full volume, here and when it is picked
    // up mid-fade.
    Run(0.1);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_TRUE(source_->loop());
    EXPECT_FLOAT_EQ(source_->volume(), 1);
    Run(1.0);
    EXPECT_TRUE(source_->isPlaying()) << "a held finger keeps the sound going";

    input().Release({500, 500});
    // Lands in the middle of the fade: still playing, but clearly quieter. By 0.35 s after a lift
    // the fade is over and the source has stopped.
    Run(0.15);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_GT(source_->volume(), 0.2f);
    EXPECT_LT(source_->volume(), 0.8f);
    // Back down during the fade: the same sound swells again.
    input().Press({500, 500});
    Run(0.1);
    EXPECT_FLOAT_EQ(source_->volume(), 1);
    input().Release({500, 500});
    Run(0.35);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_FLOAT_EQ(sound_->level(), 0);
}

TEST_F(WorkingSoundTest, ALockedToolOrAFingerOnTheHudMakesNoSound) {
    Tool* tool = source_->gameObject().AddComponent<Tool>();
    sound_->tool = tool;
    tool->DisableMove(true);
    // The finger stays down across the unlock below, so unlocking alone starts the sound, with no
    // new press.
    input().Press({500, 500});
    Run(0.2);
    EXPECT_FALSE(source_->isPlaying());
    tool->DisableMove(false);
    Run(0.1);
    EXPECT_TRUE(source_->isPlaying());

    input().Release({500, 500});
    // Lets the earlier fade finish, so that it cannot be mistaken for sound from the next press.
    Run(0.5);
    // Treats every point as covered by the HUD, and is set before the press so that the press
    // itself counts as on it.
    input().SetOverUiTest([](engine::Vec2) { return true; });
    input().Press({500, 500});
    Run(0.2);
    EXPECT_FALSE(source_->isPlaying());
}

}  // namespace
