/*
 * Builds a small stage fragment from JSON, lets an AutoRemovePlace component run on a virtual
 * clock and checks it frame by frame. The component waits out its delay, then brings its object in
 * or takes it out with two clips, and runs onCompletion at the end. Build makes the fragment and
 * keeps pointers to its objects; the tests then step time to just before and just after each
 * expected moment. Sparkles being switched on is the sign that the move has finished.
 */
#include "game/items/AutoRemovePlace.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/template.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "items_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using nlohmann::json;

class AutoRemovePlaceTest : public items_testing::ItemsTest {
  protected:
    // A stage fragment as the scene sets it up: the frame carries its own sprite, speaker and
    // mover; when the move is over the sparkles are switched on. Without a sprite of its own,
    // the mover sits on a bare object and moves a cushion next to it.
    GameObject* Build(bool autoPlace, const std::string& event, bool ownSprite = true) {
        // Objects refer to each other by id: 1 is the frame, 2 the sparkles and 3 the cushion,
        // which exists only when the frame has no sprite of its own.
        const int movedId = ownSprite ? 1 : 3;
        json mover = {{"removeableObject", {{"object", movedId}}},
                      {"_audioSource", {{"object", 1}}},
                      {"itemExit", "sounds/item_out"},
                      {"itemPlace", "sounds/item_in"},
                      {"autoPlace", autoPlace},
                      {"delay", 0.5},
                      {"placingEvent", event},
                      {"onCompletion",
                       {{{"target", {{"object", 2}}}, {"method", "SetActive"}, {"arg", true}}}}};
        json components = {{{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}}}},
                           {{"type", "AutoRemovePlace"}, {"fields", mover}}};
        if (ownSprite) components.push_back({{"type", "SpriteRenderer"}});
        json objects = {{{"id", 1},
                         {"name", "Frame"},
                         {"position", ownSprite ? json{3, 1, 0} : json{0, 0, 0}},
                         {"components", components}},
                        {{"id", 2}, {"name", "Sparkles"}, {"active", false}}};
        if (!ownSprite)
            objects.push_back({{"id", 3},
                               {"name", "Cushion"},
                               {"position", {3, 1, 0}},
                               {"components", {{{"type", "SpriteRenderer"}}}}});
        std::string error;
        auto plan =
            engine::Template::FromJson("test/frame", {{"objects", objects}}, nullptr, error);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a bad plan is recorded
        // here and null is returned; the caller's ASSERT_TRUE around Build then ends the test.
        EXPECT_TRUE(plan) << error;
        if (!plan) return nullptr;
        auto built = plan->InstantiateAll(world);
        // The built objects are read in the order of the JSON list, so the cushion, appended last,
        // is at index 2. Without a sprite on the frame, sprite ends up null.
        frame = built[0];
        sparkles = built[1];
        moved = ownSprite ? built[0] : built[2];
        speaker = frame->GetComponent<engine::AudioSource>();
        sprite = frame->GetComponent<engine::SpriteRenderer>();
        return frame;
    }
    Vec3 Local() const { return moved->transform().localPosition(); }

    const Vec3 rest{3, 1, 0};
    GameObject* frame = nullptr;
    GameObject* sparkles = nullptr;
    GameObject* moved = nullptr;
    engine::AudioSource* speaker = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
};

TEST_F(AutoRemovePlaceTest, PlacesItsObjectAfterTheDelayHiddenUntilItFliesIn) {
    ASSERT_TRUE(Build(true, "L2_Frame_click"));
    RunTo(kFrame);
    EXPECT_FALSE(sprite->enabled()) << "not seen before it flies in";
    RunTo(0.5 - kFrame);
    EXPECT_FALSE(sprite->enabled());
    EXPECT_EQ(Local(), rest);
    EXPECT_TRUE(events.empty());

    RunTo(0.5 + kFrame);
    EXPECT_TRUE(sprite->enabled());
    EXPECT_EQ(ClipName(*speaker), "sounds/item_out") << "itemExit sounds as it flies in";
    // The flight starts 12 units to the right of the resting point, at x = 15, so shortly after
    // the start x is still above 13.
    EXPECT_GT(Local().x, rest.x + 10);
    EXPECT_EQ(CountEvents("firebase"), 1);

    RunTo(1.0);
    EXPECT_EQ(ClipName(*speaker), "sounds/item_in") << "itemPlace sounds as it settles";
    // The 0.5 s delay plus the 1.25 s placement ends at 1.75 s; the checks one frame either side
    // pin the completion to that moment.
    RunTo(0.5 + 1.25 - kFrame);
    EXPECT_FALSE(sparkles->activeSelf());
    RunTo(0.5 + 1.25 + kFrame);
    EXPECT_TRUE(sparkles->activeSelf()) << "onCompletion runs when the move is over";
    EXPECT_EQ(Local(), rest);

    // It runs once per start: switching the object off and on does not bring it in again.
    frame->SetActive(false);
    // Switched off by hand so that a second completion would show by switching it on again.
    sparkles->SetActive(false);
    Run(kFrame);
    frame->SetActive(true);
    // Three seconds outlast the 1.75 s of delay and move, so a repeated run would have finished by
    // now.
    Run(3);
    EXPECT_EQ(Local(), rest);
    EXPECT_FALSE(sparkles->activeSelf());
    EXPECT_EQ(CountEvents("firebase"), 1);
}

TEST_F(AutoRemovePlaceTest, RemovesItsObjectInViewWithTheWobbleClipFirst) {
    for (bool ownSprite : {true, false}) {
        SCOPED_TRACE(ownSprite ? "with a sprite" : "without a sprite");
        ASSERT_TRUE(Build(false, "", ownSprite));
        // The clock is not reset between the two rounds, so the second round's checkpoints have to
        // count from its own start.
        const double started = now();
        Run(0.25);
        // In the second round the frame has no sprite renderer, so there is nothing to check here.
        if (sprite) {
            EXPECT_TRUE(sprite->enabled()) << "an object to remove stays in view";
        }
        EXPECT_EQ(speaker->clip(), nullptr);
        Run(0.25 + kFrame);
        EXPECT_EQ(ClipName(*speaker), "sounds/item_in") << "itemPlace sounds as it wobbles";
        // A removal takes 1.5 s after the 0.5 s delay, so it ends 2 s after the start. One frame
        // earlier the second clip is already set but onCompletion has not run.
        RunTo(started + 0.5 + 1.5 - kFrame);
        EXPECT_EQ(ClipName(*speaker), "sounds/item_out") << "itemExit sounds as it flies out";
        EXPECT_FALSE(sparkles->activeSelf());
        RunTo(started + 0.5 + 1.5 + kFrame);
        EXPECT_TRUE(sparkles->activeSelf());
        EXPECT_NEAR(Local().x, rest.x + 12, 1e-4f);
        EXPECT_FLOAT_EQ(moved->transform().localScale().x, 1.2f);
        EXPECT_TRUE(moved->activeSelf());
        // The frame lacks a renderer in the second round, but the cushion has one. The warning
        // would mean the wrong object had been moved.
        EXPECT_FALSE(log.Contains("has no sprite renderer"));
        for (GameObject* o : {frame, sparkles, moved}) world.Destroy(o);
    }
}

// The wait is game time: at half speed a 0.5 s delay lasts a second.
TEST_F(AutoRemovePlaceTest, TheDelayFollowsTheTimeScale) {
    engine::Time::SetTimeScale(0.5f);
    ASSERT_TRUE(Build(true, ""));
    RunTo(1.0 - kFrame);
    EXPECT_FALSE(sprite->enabled());
    RunTo(1.0 + 2 * kFrame);
    EXPECT_TRUE(sprite->enabled());
}

TEST_F(AutoRemovePlaceTest, ReportsItsEventWithTheReplayPrefixAndNothingWhenEmpty) {
    // The replay flag is on for both halves, so the first one also shows that an empty event does
    // not go out as a bare prefix.
    PlayerPrefsManager::SetIsCleanListActive(true);
    ASSERT_TRUE(Build(true, ""));
    Run(2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(log.Contains("Custom Event"));

    ASSERT_TRUE(Build(false, "L2_Cushion_click"));
    // Long enough for the whole removal, which is over after 0.5 + 1.5 = 2 s.
    Run(2.5);
    EXPECT_EQ(CountEvents("firebase"), 1);
    EXPECT_EQ(CountEvents("appmetrica"), 1);
    EXPECT_EQ(CountEvents("gameanalytics"), 1);
    // The first build sent nothing, so the first stored event belongs to the second build.
    EXPECT_EQ(events[0].name, "CleanList_L2_Cushion_click");
    EXPECT_TRUE(log.Contains("Custom Event: CleanList_L2_Cushion_click"));
}

}  // namespace
