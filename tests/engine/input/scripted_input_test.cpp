/*
 * Runs short text scripts through the parser and the input system and checks what a game would
 * then see. Each test that plays a script parses it first, then on every frame feeds the events
 * due by the time the coming tick will reach, ticks the world, and reads the flags of that frame.
 * Scripts that cannot be used must fail at parsing, with a message that gives the place and the
 * reason.
 */
#include "engine/input/scripted_input.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/device/device.h"

using namespace engine;

TEST(ScriptedInput, DrivesTheSamePointerFlagsAsAFinger) {
    World world;
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Parse("# a tap, then a drag\n0.05 tap 100 200\n0.2 drag 0 0 60 0 0.1\n",
                             "taps.txt", error))
        << error;
    InputSystem& input = world.Service<InputSystem>();
    std::vector<std::string> seen;
    for (int frame = 0; frame < 40; ++frame) {
        double dt = 0.01;
        // The clock still shows the last frame here, so dt is added: the events due in the coming
        // tick must be queued before it runs.
        script.Feed(input, world.clock().unscaledTime + dt);
        world.Tick(dt);
        if (Input::GetMouseButtonDown()) seen.push_back("down");
        if (Input::GetMouseButtonUp()) seen.push_back("up");
    }
    // Forty frames of 0.01 s reach 0.4 s, past the end of the drag at 0.2 + 0.1 s, so both
    // gestures are complete.
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "down", "up"}));
    EXPECT_EQ(Input::mousePosition().xy(), (Vec2{60, 0}));
    EXPECT_TRUE(script.finished());
}

TEST(ScriptedInput, APressAndReleaseInOneFrameStillCounts) {
    World world;
    InputSystem& input = world.Service<InputSystem>();
    // Both calls come before the tick, so the one frame must report both edges, and the next must
    // not find the button still held.
    input.Press({1, 1});
    input.Release({1, 1});
    world.Tick(0.01);
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButtonUp());
    world.Tick(0.01);
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST(ScriptedInput, BadLinesAreNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.1 press 1", "f:1: expected x and y after 'press'"},
        {"\nabc", "f:2: expected a time in seconds"},
        {"1 poke 1 2", "f:1: unknown action 'poke'"},
        {"1 drag 1 2 3 4", "f:1: expected drag x1 y1 x2 y2 seconds"},
        {"-1 tap 1 2", "f:1: times cannot be negative"},
        {"1 tap 1 2 3", "f:1: unexpected '3'"},
        {"1 pause 5", "f:1: unexpected '5' after 'pause'"},
        // Nothing a line says may fill memory or overflow a step count.
        {"1 drag 1 2 3 4 1e7", "f:1: a drag longer than 600 s"},
        {"1 drag 1 2 3 4 nan", "f:1: expected drag x1 y1 x2 y2 seconds"},
        {"1e999 tap 1 2", "f:1: expected a time in seconds"},
    };
    for (const auto& [text, expected] : cases) {
        ScriptedInput script;
        std::string error;
        EXPECT_FALSE(script.Parse(text, "f", error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(ScriptedInput, AScriptOfTooManyEventsOrNoFileIsRefused) {
    ScriptedInput script;
    std::string error;
    std::string text;
    // 1800 lines of 601 events make 1,081,800, just over the limit of 1,000,000, though no single
    // line is too long.
    for (int i = 0; i < 1800; ++i) text += "1 drag 1 2 3 4 10\n";  // 601 events each
    EXPECT_FALSE(script.Parse(text, "f", error));
    EXPECT_NE(error.find("more than 1000000 events"), std::string::npos) << error;
    // This device never reaches an end of file, so it has to be refused before anything tries to
    // read it whole.
    EXPECT_FALSE(script.LoadFile("/dev/zero", error));
    EXPECT_NE(error.find("/dev/zero: not a file"), std::string::npos) << error;
}

// What the phone does to the app comes in the same script: a pause and a resume reach every
// active, enabled component once each (repeats are not news), a memory warning reaches the
// device's listeners.
struct PauseListener : Component {
    std::vector<std::string>* heard = nullptr;
    void OnApplicationPause(bool paused) override {
        heard->push_back(gameObject().name() + (paused ? " paused" : " resumed"));
    }
};

TEST(ScriptedInput, ThePhonesPausesAndMemoryWarningsReachTheGame) {
    World world;
    std::vector<std::string> heard;
    for (const char* name : {"Awake", "Asleep", "Switched off"}) {
        auto* listener = world.CreateObject(name)->AddComponent<PauseListener>();
        listener->heard = &heard;
    }
    world.Find("Asleep")->SetActive(false);
    world.Find("Switched off")->GetComponent<PauseListener>()->SetEnabled(false);
    int warnings = 0;
    // The listener captures a local by reference and is registered outside the world, so it is
    // removed before the test returns.
    const int id = Device::AddLowMemoryListener([&] { ++warnings; });

    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(
        script.Parse("0.1 pause\n0.15 pause\n0.2 resume\n0.3 low-memory\n", "life.txt", error))
        << error;
    for (int frame = 0; frame < 40; ++frame) {
        script.Feed(world.Service<InputSystem>(), world.clock().unscaledTime + 0.01);
        world.Tick(0.01);
    }
    Device::RemoveLowMemoryListener(id);
    // The second pause at 0.15 s adds nothing, and neither the inactive object nor the disabled
    // component is heard.
    EXPECT_EQ(heard, (std::vector<std::string>{"Awake paused", "Awake resumed"}));
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(Application::isPaused());
}
