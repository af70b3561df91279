#include "engine/input/input.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PointerOverUi, TheUiIsHitTestedOncePerFrameAndOnlyWhenThePointerCouldSeeAChange) {
    World world;
    InputSystem& input = world.Service<InputSystem>();
    int tests = 0;
    bool uiThere = true;
    input.SetOverUiTest([&](Vec2) {
        ++tests;
        return uiThere;
    });
    const auto frame = [&](int askers) {
        world.Tick(0.01);
        bool answer = false;
        for (int i = 0; i < askers; ++i) answer = Input::IsPointerOverUI();
        return answer;
    };

    input.Move({10, 10});
    EXPECT_TRUE(frame(4));  // four components ask; one hit test
    EXPECT_EQ(tests, 1);
    uiThere = false;
    EXPECT_TRUE(frame(4));  // idle finger up: nothing it could act on changed
    EXPECT_EQ(tests, 1);

    input.Press({10, 10});
    EXPECT_FALSE(frame(3));  // the press sees the UI as it is now
    EXPECT_EQ(tests, 2);
    uiThere = true;
    EXPECT_TRUE(frame(3));  // held: what lies under the finger may move, so again
    EXPECT_EQ(tests, 3);
    input.Release({10, 10});
    EXPECT_TRUE(frame(2));
    EXPECT_EQ(tests, 4);
    EXPECT_TRUE(frame(2));
    EXPECT_EQ(tests, 4);
}
