#include "app/runner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/scene/scene_manager.h"

namespace app {
namespace {

class RunnerScenes : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = engine::Device::Profile();
        dir_ = std::filesystem::temp_directory_path() /
               ("tidyvale-runner-" + std::to_string(::getpid()));
    }
    void TearDown() override {
        engine::Device::SetProfile(saved_);
        std::filesystem::remove_all(dir_);
    }
    Options Headless(std::string scene) {
        Options o;
        o.headless = true;
        o.dataDir = (dir_ / "player").string();
        o.scene = std::move(scene);
        return o;
    }

    engine::DeviceProfile saved_;
    std::filesystem::path dir_;
};

TEST_F(RunnerScenes, ABuildSceneStartsByItsNameOrIndex) {
    for (const char* name : {"Gallery", "3", "scenes/Gallery"}) {
        SCOPED_TRACE(name);
        Runner runner(Headless(name));
        ASSERT_TRUE(runner.Setup());
        runner.Frame();
        EXPECT_EQ(engine::SceneManager::Get().activeSceneIndex(), 3);
        EXPECT_NE(runner.world().Find("Bucket Lifted"), nullptr);
        EXPECT_NE(runner.world().Find("Fountain"), nullptr);
    }
}

TEST_F(RunnerScenes, AnUnknownSceneIsLoggedAndTheRunGoesOn) {
    engine::LogCapture log;
    Runner runner(Headless("Attic"));
    ASSERT_TRUE(runner.Setup());
    runner.Frame();
    EXPECT_TRUE(log.Contains("The scene 'Attic' could not be started")) << log.Joined();
}

TEST_F(RunnerScenes, HeadlessScreenshotsAreSavedAtTheirTimes) {
    Options o = Headless("Gallery");
    o.seconds = 0.5;
    o.screenshotDir = (dir_ / "shots").string();
    o.screenshotAt = {0.2};
    o.screenshotEvery = 0.25;
    Runner runner(o);
    EXPECT_EQ(runner.Run(), 0);
    for (const char* file : {"at_0.20s.png", "shot_0001.png", "shot_0002.png"})
        EXPECT_GT(std::filesystem::file_size(dir_ / "shots" / file), 1000u) << file;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "shots" / "shot_0003.png"));
}

}  // namespace
}  // namespace app
