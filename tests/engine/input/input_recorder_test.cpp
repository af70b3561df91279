/*
 * Records a made-up session to a file, loads that file as a script and replays it frame by frame,
 * comparing what each frame delivers with what went in. Platform events travel through the
 * Application and Device subscriptions, pointer events through the InputSystem queue. A second
 * test checks that a path that cannot be opened gives no recorder and an error that names it.
 */
#include "engine/input/input_recorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/device/device.h"

using namespace engine;

namespace {

using Kind = ScriptedInput::Kind;

// What one frame of a session took from the platform.
struct FrameTook {
    // Raised in this order, ahead of the frame's pointer events.
    std::vector<Kind> platform;
    std::vector<PointerEvent> pointer;
};

void Raise(Kind kind) {
    if (kind == Kind::LowMemory)
        Device::RaiseLowMemory();
    else
        Application::SetPaused(kind == Kind::Pause);
}

class InputRecorderTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The paused state belongs to the process, so a test that stops halfway must not leave it
        // set for the next one.
        Application::SetPaused(false);
        std::filesystem::remove_all(dir_);
    }
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("tidyvale-recorder-" + std::to_string(::getpid()));
};

// 1/90 has no exact binary form. Recording and replay both reach their frame times by adding this
// same step, so the times match to the bit.
constexpr double kStep = 1.0 / 90;

// Written down and read back as a script, a session gives the very same events (every float
// position to the last bit), in the same order, each fed by a replay in the frame that took
// it: a pause and a resume in one frame, and frames with nothing, included.
TEST_F(InputRecorderTest, ARecordingReadsBackAsTheSameEventsInTheSameFrames) {
    // Each Pause has its Resume before the session ends, so the replay starts from the same
    // unpaused state as the recording.
    const std::vector<FrameTook> session = {
        {{}, {{PointerEventType::Press, {0.1f, 1919.99f}}}},
        {{}, {{PointerEventType::Move, {1e-3f, 333.333f}}, {PointerEventType::Move, {1079.5f, 0}}}},
        {},
        {{Kind::Pause, Kind::Resume}, {{PointerEventType::Release, {540, 960.25f}}}},
        {},
        {{Kind::LowMemory, Kind::Pause}, {}},
        {{Kind::Resume}, {{PointerEventType::Press, {7.0e-7f, 1234.5678f}}}},
    };
    std::filesystem::create_directories(dir_);
    const auto path = dir_ / "session.txt";
    std::string error;
    auto recorder = InputRecorder::Open(path, "a test session\nof seven frames", error);
    ASSERT_TRUE(recorder) << error;
    double t = 0;
    for (const FrameTook& frame : session) {
        // Platform events are not passed to Frame, so they have to be raised before the call that
        // records the frame they belong to.
        for (Kind kind : frame.platform) Raise(kind);
        recorder->Frame(t, t + kStep, frame.pointer);
        t += kStep;
    }
    ASSERT_TRUE(recorder->Close("ended after frame 7", error)) << error;
    // The recorder goes before the replay raises the same platform events again.
    recorder.reset();

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The heading spans two lines, and each gets its own comment mark, so that the script loader
    // skips both.
    EXPECT_EQ(text.str().rfind("# a test session\n# of seven frames\n", 0), 0u) << text.str();
    EXPECT_NE(text.str().find("\n# ended after frame 7\n"), std::string::npos) << text.str();

    ScriptedInput script;
    ASSERT_TRUE(script.LoadFile(path.string(), error)) << error;
    World world;
    InputSystem& input = world.Service<InputSystem>();
    std::vector<Kind> heard;
    Subscription pauses = Application::SubscribePauseChanges(
        [&heard](bool paused) { heard.push_back(paused ? Kind::Pause : Kind::Resume); });
    Subscription memory =
        Device::SubscribeLowMemory([&heard] { heard.push_back(Kind::LowMemory); });
    t = 0;
    for (size_t i = 0; i < session.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        heard.clear();
        // The limit is the end of the frame, the same value Frame was given as its second time
        // while recording.
        script.Feed(input, t + kStep);
        EXPECT_EQ(heard, session[i].platform);
        const std::vector<PointerEvent>& fed = input.queued();
        ASSERT_EQ(fed.size(), session[i].pointer.size());
        for (size_t e = 0; e < fed.size(); ++e) {
            EXPECT_EQ(fed[e].type, session[i].pointer[e].type);
            EXPECT_EQ(fed[e].position.x, session[i].pointer[e].position.x);
            EXPECT_EQ(fed[e].position.y, session[i].pointer[e].position.y);
        }
        // Runs after the checks, because it takes the queued events and leaves the queue empty for
        // the next frame.
        input.BeginFrame();
        t += kStep;
    }
    EXPECT_TRUE(script.finished());
}

TEST_F(InputRecorderTest, AFileThatCannotBeWrittenIsRefusedWithItsName) {
    // Nothing in this test creates dir_, so the file's folder does not exist and opening it has to
    // fail.
    const auto path = dir_ / "no such folder" / "session.txt";
    std::string error;
    EXPECT_EQ(InputRecorder::Open(path, "", error), nullptr);
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
}

}  // namespace
