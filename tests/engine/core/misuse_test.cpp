/*
 * Runs a table of forbidden calls twice: with the trap on, each must end the process with a line
 * that names the cure; with it off, each must log an error and return. A case is a function that
 * takes a fresh World, so one body serves both tests. The second test then repeats the parent
 * cycle by hand to check that the hierarchy was left as it was.
 */
#include "engine/core/misuse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

namespace engine {
namespace {

struct Part : Component {};

struct MisuseCase {
    const char* name;
    const char* message;  // what the line says, naming the fix
    std::function<void(World&)> misuse;
};

void FollowADeadRef(World& world) {
    GameObject* object = world.CreateObject("gone");
    // The Ref has to be taken while the part is alive. Destroy takes effect at the end of a frame,
    // so the Tick is what makes the target dead before the arrow is used.
    const Ref<Part> part(object->AddComponent<Part>());
    world.Destroy(object);
    world.Tick(0);
    (void)part.operator->();
}

void MakeAParentCycle(World& world) {
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", &parent->transform());
    parent->transform().SetParent(&child->transform());
}

void ReadPrefsOnAServiceThread(World&) {
    std::thread service([] { (void)Prefs::GetInt("anything"); });
    service.join();
}

const std::vector<MisuseCase>& Cases() {
    static const std::vector<MisuseCase> cases = {
        {"a dead reference followed", "Ref was followed.*check the pointer", FollowADeadRef},
        {"a parent cycle", "'child' is 'parent' or lies under it.*Move 'child' out from under",
         MakeAParentCycle},
        {"prefs off the main thread", "engine::Prefs was called from a service thread.*post",
         ReadPrefsOnAServiceThread},
    };
    return cases;
}

TEST(Misuse, DebugBuildsStopAtEachMisuseWithALineThatSaysTheFix) {
    if (!MisuseTraps()) GTEST_SKIP() << "release builds only log";
    // The threadsafe style starts the test binary again for the child instead of carrying on from
    // a bare fork, which matters because one case starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const MisuseCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The world is built inside the statement, so it exists in the child process only. The
        // message is a regular expression, hence the .* between its parts.
        EXPECT_DEATH(
            {
                World world;
                c.misuse(world);
            },
            std::string("misuse: .*") + c.message);
    }
}

TEST(Misuse, WithoutTheTrapTheLineIsLoggedAndTheCallIsRefusedAsBefore) {
    const MisuseTrapsOff off;
    for (const MisuseCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that no case can pass on the line an earlier one logged.
        LogCapture log;
        World world;
        c.misuse(world);
        EXPECT_TRUE(log.ContainsLevel(LogLevel::Error, "misuse: ")) << log.Joined();
    }

    World world;
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", &parent->transform());
    parent->transform().SetParent(&child->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
    EXPECT_EQ(child->transform().parent(), &parent->transform());
    EXPECT_FALSE(MisuseTraps());
}

}  // namespace
}  // namespace engine
