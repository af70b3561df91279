/*
 * Drives the Runner as the program does, through Setup, Frame and Finish or through Run alone. The
 * headless tests cover choosing a scene and saving screenshots. The window test pushes SDL events
 * between frames, finishes the recording and loads it again as a script, so the writer and the
 * reader are checked against each other. The fixture restores the global application and device
 * settings that a run can leave changed.
 */
#include "app/runner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless_front_end.h"
#include "engine/core/application.h"
#include "tests/app/desktop_events.h"

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/scene/scene_manager.h"

namespace app {
namespace {

class RunnerScenes : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = engine::Device::Profile();
        // The folder is only named here; remove_all in TearDown does not mind if a test never got
        // as far as creating it.
        dir_ = std::filesystem::temp_directory_path() /
               ("tidyvale-runner-" + std::to_string(::getpid()));
    }
    void TearDown() override {
        engine::Application::SetHeadless(true);  // a window session may have run
        engine::Application::SetReproducible(true);
        engine::Device::SetProfile(saved_);
        std::filesystem::remove_all(dir_);
    }
    // The data folder lies inside the temporary one, so a run does not touch a real player's
    // files.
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
    // Three spellings of one scene: the short name, the build index and the full path. Each gets a
    // new Runner and must end at index 3.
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
    // Setup still succeeds with an unknown scene; the log line is the only sign of it checked
    // here.
    ASSERT_TRUE(runner.Setup());
    runner.Frame();
    EXPECT_TRUE(log.Contains("The scene 'Attic' could not be started")) << log.Joined();
}

TEST_F(RunnerScenes, HeadlessScreenshotsAreSavedAtTheirTimes) {
    Options o = Headless("Gallery");
    // At 0.25 s intervals a 0.5 s run has shots due at 0.25 and 0.5. A third would be due at 0.75,
    // after the end, so shot_0003 must not exist.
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

// A window session on SDL's dummy video driver, recorded: the mouse, a minimised and restored
// window and a memory warning, sent as the desktop sends them, are written down in game
// pixels at the frames that took them, as a script that reads back.
TEST_F(RunnerScenes, ARecordedWindowSessionWritesTheMouseAndThePausesAsAScript) {
    // The 0 keeps a driver that the environment has already chosen.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Options o;
    o.dataDir = (dir_ / "player").string();
    o.scene = "Gallery";
    o.recordFile = (dir_ / "session.txt").string();
    Runner runner(o);
    if (!runner.Setup()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
    using namespace testing_desktop;
    // This frame runs before any event is pushed, so the press below belongs to frame 2.
    runner.Frame();
    PushMouse(SDL_MOUSEBUTTONDOWN, 270, 480);  // the middle of the half-size window
    runner.Frame();
    PushMouse(SDL_MOUSEMOTION, 280, 480);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Push(SDL_APP_LOWMEMORY);
    // The five events since the last Frame call wait in the queue together, so frame 3 takes them
    // all.
    PushMouse(SDL_MOUSEBUTTONUP, 280, 480);
    runner.Frame();
    runner.Frame();
    ASSERT_TRUE(runner.Finish());

    engine::ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.LoadFile(o.recordFile, error)) << error;
    using Kind = engine::ScriptedInput::Kind;
    using engine::PointerEventType;
    struct Expected {
        int frame;  // 1-based: the frame that took it
        Kind kind;
        PointerEventType type;
        engine::Vec2 at;
    };
    // The move was pushed before the window events but is expected after them: within a frame the
    // script lists pauses and memory warnings ahead of the pointer. Positions are the centre of a
    // window pixel at double size, so (270, 480) gives x 270.5*2 = 541 and y 1920-480.5*2 = 959.
    const Expected expected[] = {
        {2, Kind::Pointer, PointerEventType::Press, {541, 959}},
        {3, Kind::Pause, {}, {}},
        {3, Kind::Resume, {}, {}},
        {3, Kind::LowMemory, {}, {}},
        {3, Kind::Pointer, PointerEventType::Move, {561, 959}},
        {3, Kind::Pointer, PointerEventType::Release, {561, 959}},
    };
    const auto& events = script.events();
    ASSERT_EQ(events.size(), std::size(expected));
    const double step = HeadlessFrontEnd::kFrameDelta;
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        // Times must fall strictly inside the frame, for frame 3 between 2 and 3 steps. On a
        // boundary, rounding could move an event to the neighbouring frame on replay.
        EXPECT_GT(events[i].time, (expected[i].frame - 1) * step);
        EXPECT_LT(events[i].time, expected[i].frame * step);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        // Only pointer events have a type and a position to compare.
        if (expected[i].kind != Kind::Pointer) continue;
        EXPECT_EQ(events[i].event.type, expected[i].type);
        EXPECT_EQ(events[i].event.position, expected[i].at);
    }
    std::ifstream in(o.recordFile);
    std::stringstream text;
    text << in.rdbuf();
    // Frame was called four times, and the replay command must ask for the same number.
    EXPECT_NE(text.str().find("--headless --input " + o.recordFile + " --frames 4 "),
              std::string::npos)
        << text.str();
}

}  // namespace
}  // namespace app
