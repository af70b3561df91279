/*
 * Drives scene loads through a World by ticking it by hand, with scene files written to temporary
 * assets. A load by index replaces the running scene's objects, except those marked persistent,
 * and only once activation is allowed and a tick has run.
 */
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "support/temp_assets.h"

using namespace engine;

namespace {
// The text lives in one static string, so a returned pointer holds only until the next call; each
// result is written out before another is asked for.
const char* Scene(const char* objectName) {
    static std::string text;
    text = std::string(R"({"objects": [{"id": 1, "name": ")") + objectName + R"("}]})";
    return text.c_str();
}
}  // namespace

TEST(SceneManager, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    testing_support::TempAssets assets;
    assets.Write("scenes/build.json", R"(["scenes/A", "scenes/B", "scenes/Broken"])");
    assets.Write("scenes/A.json", Scene("in A"));
    assets.Write("scenes/B.json", Scene("in B"));
    assets.Write("scenes/Broken.json", "{not json");
    World world;
    SceneManager& scenes = world.Service<SceneManager>();
    ASSERT_TRUE(scenes.LoadSceneImmediate(0));
    EXPECT_TRUE(world.Find("in A"));

    GameObject* keeper = world.CreateObject("services");
    world.MarkPersistent(keeper);

    auto op = scenes.LoadSceneAsync(1);
    // Set before the first tick, so the load has no chance to activate.
    op->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i) world.Tick(0.01);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(world.Find("in A"));

    op->allowSceneActivation = true;
    world.Tick(0.01);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(scenes.activeSceneIndex(), 1);
    EXPECT_FALSE(world.Find("in A"));
    EXPECT_TRUE(world.Find("in B"));
    EXPECT_TRUE(world.Find("services"));

    // A broken scene leaves the current one running, with a log line.
    LogCapture log;
    auto broken = scenes.LoadSceneAsync(2);
    for (int i = 0; i < 5; ++i) world.Tick(0.01);
    EXPECT_TRUE(broken->isDone);
    EXPECT_TRUE(broken->failed);
    EXPECT_TRUE(world.Find("in B"));
    EXPECT_TRUE(log.Contains("scenes/Broken.json: not valid JSON"));
    // The build list has entries 0 to 2, so index 7 still returns an operation, but one without a
    // request.
    EXPECT_FALSE(scenes.LoadSceneAsync(7)->request);
}
