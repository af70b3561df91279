/*
 * Runs a headless Runner with a frame statistics file and checks what it leaves behind. A good
 * path must give a header and one comma-separated row per frame; a bad one must give exit code 1
 * and a log line with the path. The fixture keeps the files in a temporary folder and restores the
 * process-wide device profile after each test.
 */
#include "app/frame_stats.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "engine/core/log.h"
#include "engine/device/device.h"

namespace app {
namespace {

// A file that cannot be opened gives an empty list, so the caller's size check fails instead of
// this helper.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class FrameStatsRun : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = engine::Device::Profile();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("tidyvale-frame-stats-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        engine::Device::SetProfile(saved_);
        std::filesystem::remove_all(dir_);
    }
    engine::DeviceProfile saved_;
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(FrameStatsRun, EveryFrameIsALineWithItsTimesAndTheSceneItRan) {
    Options o;
    o.headless = true;
    o.dataDir = (dir_ / "player").string();
    o.scene = "Gallery";
    o.frames = 3;
    o.frameStatsFile = (dir_ / "frames.csv").string();
    {
        // The inner block destroys the runner before the file is read back.
        Runner runner(o);
        EXPECT_EQ(runner.Run(), 0);
    }
    const auto lines = Lines(dir_ / "frames.csv");
    // One header and three frames. This is an ASSERT because the loop below indexes up to
    // lines[3].
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], FrameStats::kHeader);
    for (int frame = 1; frame <= 3; ++frame) {
        std::istringstream row(lines[static_cast<size_t>(frame)]);
        std::vector<std::string> cells;
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 5u) << lines[static_cast<size_t>(frame)];
        EXPECT_EQ(cells[0], std::to_string(frame));
        const long tick = std::stol(cells[1]), bot = std::stol(cells[2]),
                   whole = std::stol(cells[3]);
        EXPECT_GE(tick, 0);
        EXPECT_EQ(bot, 0);  // no bot in this run
        EXPECT_GE(whole, tick);
        EXPECT_EQ(cells[4], "scenes/Gallery");
    }
}

TEST_F(FrameStatsRun, AFileThatCannotBeWrittenStopsTheRunWithItsName) {
    Options o;
    o.headless = true;
    o.dataDir = (dir_ / "player").string();
    o.frames = 1;
    // The folder in between is never created, so the file cannot be opened for writing.
    o.frameStatsFile = (dir_ / "no-such-folder" / "frames.csv").string();
    engine::LogCapture log;
    Runner runner(o);
    EXPECT_EQ(runner.Run(), 1);
    EXPECT_TRUE(log.Contains("--frame-stats: cannot write '" + o.frameStatsFile + "'"))
        << log.Joined();
}

}  // namespace app
