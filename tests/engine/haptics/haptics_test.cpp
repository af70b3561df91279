/*
 * Counts pulses and reads the log to check haptics in headless runs, when switched off, and in a
 * windowed run. The enabled flag, the pulse count and the headless mode are shared by the whole
 * process, so the fixture resets them around each test.
 */
#include "engine/haptics/haptics.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

class HapticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Haptics::SetEnabled(true);
        Haptics::ResetPulseCount();
    }
    void TearDown() override {
        Haptics::SetEnabled(true);
        Haptics::ResetPulseCount();
        // SetUp does not choose a mode, so the windowed test's change has to be undone here for
        // the headless trace to appear in later tests.
        Application::SetHeadless(true);
    }
};

TEST_F(HapticsTest, HeadlessPulsesAreLoggedAndCounted) {
    LogCapture log;
    Haptics::SoftImpact();
    Haptics::SoftImpact();
    EXPECT_EQ(Haptics::pulseCount(), 2);
    ASSERT_EQ(log.Lines().size(), 2u) << log.Joined();
    EXPECT_EQ(log.Lines()[0].text, "Haptic pulse: soft impact");
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
}

TEST_F(HapticsTest, SwitchedOffGivesNoPulseUntilSwitchedOnAgain) {
    Haptics::SetEnabled(false);
    EXPECT_FALSE(Haptics::enabled());
    LogCapture log;
    Haptics::SoftImpact();
    EXPECT_EQ(Haptics::pulseCount(), 0);
    EXPECT_FALSE(log.Contains("Haptic pulse")) << log.Joined();

    Haptics::SetEnabled(true);
    Haptics::SoftImpact();
    // The count is 1 and not 2, because a pulse asked for while switched off is dropped, not kept
    // for later.
    EXPECT_EQ(Haptics::pulseCount(), 1);
}

// A desktop window usually has no rumble device: the pulse goes nowhere, quietly, and the
// search for a device is made once.
TEST_F(HapticsTest, WindowedRunWithoutADeviceCarriesOn) {
    Application::SetHeadless(false);
    Haptics::Shutdown();
    LogCapture log;
    Haptics::SoftImpact();
    Haptics::SoftImpact();
    EXPECT_EQ(Haptics::pulseCount(), 2);
    EXPECT_FALSE(log.Contains("Haptic pulse")) << "the headless trace is for headless runs";
    EXPECT_FALSE(log.ContainsLevel(LogLevel::Error, "")) << log.Joined();
    // Two pulses may leave one line between them, so a missing device is not reported for each
    // pulse.
    EXPECT_LE(log.Lines().size(), 1u) << log.Joined();
    Haptics::Shutdown();
}

}  // namespace
