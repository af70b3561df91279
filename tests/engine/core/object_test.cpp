#include "engine/core/object.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace engine {
namespace {

struct Listener : Component {
    int heard = 0;
};

// A tween on one object, its callback bound to another that dies first: the tween still runs
// to its end, and the callback does nothing.
TEST(WhileAlive, ACallbackOnAnotherObjectsTweenDoesNothingOnceItsTargetDied) {
    World world;
    Transform& moved = world.CreateObject("moved")->transform();
    GameObject* listenerObject = world.CreateObject("listener");
    auto* listener = listenerObject->AddComponent<Listener>();
    auto* survivor = world.CreateObject("survivor")->AddComponent<Listener>();

    int calls = 0;
    Tweens::LocalMove(moved, {1, 0, 0}, 0.5f).OnComplete(WhileAlive(listener, [listener, &calls] {
        ++listener->heard;
        ++calls;
    }));
    Transform& alsoMoved = world.CreateObject("also moved")->transform();
    Tweens::LocalMove(alsoMoved, {2, 0, 0}, 0.5f).OnComplete(WhileAlive(survivor, [survivor] {
        ++survivor->heard;
    }));
    world.Destroy(listenerObject);
    for (int i = 0; i < 40; ++i) world.Tick(0.02);

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(survivor->heard, 1);
    EXPECT_FLOAT_EQ(moved.localPosition().x, 1);
    EXPECT_FLOAT_EQ(alsoMoved.localPosition().x, 2);
}

TEST(WhileAlive, PassesArgumentsThroughAndANullTargetNeverRuns) {
    World world;
    auto* alive = world.CreateObject("alive")->AddComponent<Listener>();
    float got = 0;
    auto bound = WhileAlive(alive, [&](float value) { got = value; });
    bound(0.25f);
    EXPECT_FLOAT_EQ(got, 0.25f);
    WhileAlive(nullptr, [&](float value) { got = value; })(1.0f);
    EXPECT_FLOAT_EQ(got, 0.25f);
}

// A world kept in a static made before any object: at exit it dies after the object table's
// own statics, and its objects must still find their slots (under ASan this was a read of
// freed memory in every exit of such a process).
TEST(ObjectTable, AWorldInAStaticMadeBeforeAnyObjectDiesCleanlyAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, with no object made yet
    EXPECT_EXIT(
        {
            static World world;
            world.CreateObject("kept till exit")->AddComponent<Listener>();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
