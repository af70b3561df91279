#include "app/screenshots.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using Names = std::vector<std::string>;

TEST(ScreenshotSchedule, NumbersPeriodicShotsAndNamesTimedOnes) {
    ScreenshotSchedule schedule(0.5, {2, 0.75});
    // A 1/90 s virtual clock reaches 0.5 s a little off; the shot is still taken at that frame.
    EXPECT_EQ(schedule.Due(0.49), Names{});
    EXPECT_EQ(schedule.Due(45 * (1.0 / 90.0)), Names{"shot_0001.png"});
    EXPECT_EQ(schedule.Due(0.51), Names{});
    EXPECT_EQ(schedule.Due(0.76), Names{"at_0.75s.png"});
    EXPECT_EQ(schedule.Due(1.0), Names{"shot_0002.png"});
    // One long frame gives one numbered shot, not copies of the same picture, and its number
    // still tells the time it shows.
    EXPECT_EQ(schedule.Due(2.2), (Names{"shot_0004.png", "at_2.00s.png"}));
    EXPECT_EQ(schedule.Due(2.5), Names{"shot_0005.png"});
    EXPECT_EQ(schedule.Due(2.6), Names{});
}

TEST(ScreenshotSchedule, TellsAheadWhichFramesWillBeSaved) {
    ScreenshotSchedule schedule(1, {0.25});
    EXPECT_FALSE(schedule.AnyDue(0.2));
    EXPECT_TRUE(schedule.AnyDue(0.25));
    EXPECT_TRUE(schedule.AnyDue(0.25));  // asking takes nothing
    schedule.Due(0.25);
    EXPECT_FALSE(schedule.AnyDue(0.9));
    EXPECT_TRUE(schedule.AnyDue(1.0));
}

TEST(ScreenshotSchedule, RepeatedTimesAreTakenOnce) {
    ScreenshotSchedule schedule(-1, {1, 1, 0});
    EXPECT_FALSE(schedule.empty());
    EXPECT_EQ(schedule.Due(0.011), Names{"at_0.00s.png"});
    EXPECT_EQ(schedule.Due(5), Names{"at_1.00s.png"});
    EXPECT_EQ(schedule.Due(6), Names{});
    EXPECT_TRUE(ScreenshotSchedule(-1, {}).empty());
}

}  // namespace
}  // namespace app
