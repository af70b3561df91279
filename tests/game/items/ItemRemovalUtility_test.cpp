/*
 * Checks the cover moves of ItemRemovalUtility against a table of expected times, offsets and
 * scales. Each MoveCase row holds a function and its timeline, and the CoverMoveTest cases run
 * once per row: Start launches the move, the fixture steps the clock, and position, clip, scale
 * and callback count are compared around each turning point. Two further shapes go through the
 * general Place and Remove calls, wrapped to fit the same function type. The edge tests at the end
 * cover slowed time and missing objects, renderers, speakers and callbacks.
 */
#include "game/items/ItemRemovalUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "game/items/ItemRemovalUtility.h"
#include "items_fixture.h"

namespace {

using engine::AudioClipPtr;
using engine::AudioSource;
using engine::GameObject;
using engine::Vec3;

using MoveFn = void (*)(GameObject*, std::string_view, AudioSource*, AudioClipPtr, AudioClipPtr,
                        ItemRemovalUtility::Callback);

// A chore's own shapes of the same moves: a flight from the left with a deep dip and quick
// legs, and the window's sheet that dips 3 units and flies 20 out.
constexpr CoverMoveShape kFromTheLeft{.name = "from the left",
                                      .sideDistance = -8,
                                      .dip = 3,
                                      .toDipSeconds = 0.3f,
                                      .finalSeconds = 0.4f,
                                      .wobbleSeconds = 0.05f};
// No toDipSeconds is given, so the shape's default applies. The table below expects the dip to end
// at 0.75 s, which is the 0.25 s pause plus 0.5 s.
constexpr CoverMoveShape kFarOut{.name = "far out",
                                 .sideDistance = 20,
                                 .dip = 3,
                                 .finalSeconds = 0.5f,
                                 .wobbleSeconds = 0.1f,
                                 .pauseSeconds = 0.25f};
// MoveFn is a plain function pointer and cannot carry a shape, so each wrapper fixes one and
// passes the rest on.
void PlaceFromTheLeft(GameObject* o, std::string_view e, AudioSource* s, AudioClipPtr a,
                      AudioClipPtr b, ItemRemovalUtility::Callback done) {
    ItemRemovalUtility::Place(kFromTheLeft, o, e, s, std::move(a), std::move(b), std::move(done));
}
void RemoveFarOut(GameObject* o, std::string_view e, AudioSource* s, AudioClipPtr a, AudioClipPtr b,
                  ItemRemovalUtility::Callback done) {
    ItemRemovalUtility::Remove(kFarOut, o, e, s, std::move(a), std::move(b), std::move(done));
}

// One of the moves, with its clips given in the order they sound: the sideways clip
// first for the placement, the wobble clip first for the removals.
struct MoveCase {
    const char* name;
    MoveFn move;
    bool removal;
    Vec3 startOffset, middleOffset, endOffset;  // from the resting point
    // Seconds after the call: when the object leaves its starting point, when it turns and the
    // second clip starts, and when the callback is due. Placements have no pause, so they depart
    // at 0.
    double departsAt, middleAt, endAt;
    float startScale, endScale;
};

const MoveCase kMoves[] = {
    {"PlaceCover",
     &ItemRemovalUtility::PlaceCover,
     false,
     {12, 0, 0},
     {0, -1.5f, 0},
     {0, 0, 0},
     0,
     0.5,
     1.25,
     1.2f,
     1.0f},
    {"RemoveCover",
     &ItemRemovalUtility::RemoveCover,
     true,
     {0, 0, 0},
     {0, -1.5f, 0},
     {12, 0, 0},
     0.25,
     0.75,
     1.5,
     1.0f,
     1.2f},
    {"RemoveCoverUpward",
     &ItemRemovalUtility::RemoveCoverUpward,
     true,
     {0, 0, 0},
     {0, 2, 0},
     {-12, 0, 0},
     0.25,
     0.75,
     1.5,
     1.0f,
     1.2f},
    {"PlaceFromTheLeft",
     &PlaceFromTheLeft,
     false,
     {-8, 0, 0},
     {0, -3, 0},
     {0, 0, 0},
     0,
     0.3,
     0.7,
     1.2f,
     1.0f},
    {"RemoveFarOut",
     &RemoveFarOut,
     true,
     {0, 0, 0},
     {0, -3, 0},
     {20, 0, 0},
     0.25,
     0.75,
     1.25,
     1.0f,
     1.2f},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes, so it has to stay in the same namespace as MoveCase.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class CoverMoveTest : public items_testing::ItemsTest,
                      public ::testing::WithParamInterface<MoveCase> {
  protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // Under a parent far off, so a move in world space instead of local space shows.
        GameObject* shelf = world.CreateObject("Shelf");
        shelf->transform().SetLocalPosition({100, -40, 0});
        cover = world.CreateObject("Cushion", &shelf->transform());
        cover->transform().SetLocalPosition(rest);
        // A tilt other than 0 lets the final angle check tell a return to the resting tilt from a
        // reset to upright.
        cover->transform().SetLocalEulerAngles({0, 0, 10});
        sprite = cover->AddComponent<engine::SpriteRenderer>();
        // Differs from the 20 that removals are expected to set, so the test can see both the
        // change and, for placements, that nothing changed.
        sprite->sortingOrder = 5;
        speaker = MakeSpeaker();
    }
    // The two clips go in by the order they sound, so the itemIn clip comes first for a removal
    // and the itemOut clip for a placement. The callback counts its calls, which exposes a second
    // one.
    void Start(GameObject* object, std::string_view event = "") {
        GetParam().move(object, event, speaker, GetParam().removal ? itemIn : itemOut,
                        GetParam().removal ? itemOut : itemIn, [this] { ++done; });
    }
    std::string FirstClip() const {
        return GetParam().removal ? "sounds/item_in" : "sounds/item_out";
    }
    std::string SecondClip() const {
        return GetParam().removal ? "sounds/item_out" : "sounds/item_in";
    }
    // With the shelf at (100, -40), the resting point (1, 2) lies at (101, -38) in the world, so
    // the expected offsets only fit local positions.
    Vec3 Local() const { return cover->transform().localPosition(); }

    const Vec3 rest{1, 2, 0};
    GameObject* cover = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    AudioSource* speaker = nullptr;
    int done = 0;
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_P(CoverMoveTest, FollowsItsTimelineAndEndsWhereItShould) {
    const MoveCase& c = GetParam();
    if (!c.removal) cover->SetActive(false);  // placements usually bring in a hidden object
    float lowestAngle = 360;
    double turnedAt = -1;  // when the second clip started, and where the object was then
    Vec3 turnedWhere;
    everyFrame = [&] {
        lowestAngle = std::min(lowestAngle, SignedAngle(cover->transform().localEulerAngles().z));
        // The -1 marks "not seen yet": only the first tick with the second clip is recorded, and
        // later ticks leave the time and place alone.
        if (turnedAt < 0 && ClipName(*speaker) == SecondClip()) {
            turnedAt = now();
            turnedWhere = Local();
        }
    };

    Start(cover);
    EXPECT_TRUE(cover->activeSelf());
    ExpectNear(Local(), rest + c.startOffset, 1e-5f);
    EXPECT_FLOAT_EQ(cover->transform().localScale().x, c.startScale);
    EXPECT_EQ(ClipName(*speaker), FirstClip());
    EXPECT_TRUE(speaker->isPlaying());
    if (c.removal) {
        EXPECT_EQ(sprite->sortingOrder, 20);
    }

    // A placement is already moving at time 0, so only removals have a pause to check.
    if (c.departsAt > 0) {
        RunTo(c.departsAt - kFrame);
        ExpectNear(Local(), rest + c.startOffset, 1e-5f);  // the pause before the dip
    }
    // For RemoveCover this means looking at about 0.733 s and 0.767 s, either side of the turn at
    // 0.75 s.
    RunTo(c.middleAt - kFrame);
    EXPECT_EQ(ClipName(*speaker), FirstClip());
    RunTo(c.middleAt + kFrame);
    EXPECT_EQ(ClipName(*speaker), SecondClip());
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_NEAR(turnedAt, c.middleAt, kFrame);
    ExpectNear(turnedWhere, rest + c.middleOffset, 1e-4f);  // the turning point itself

    RunTo(c.endAt - kFrame);
    EXPECT_EQ(done, 0);
    RunTo(c.endAt + kFrame);
    EXPECT_EQ(done, 1);
    ExpectNear(Local(), rest + c.endOffset, 1e-4f);
    EXPECT_FLOAT_EQ(cover->transform().localScale().x, c.endScale);
    EXPECT_FLOAT_EQ(cover->transform().localScale().y, c.endScale);
    EXPECT_NEAR(SignedAngle(cover->transform().localEulerAngles().z), 10, 1e-3f);
    // The angle is sampled once per tick and can miss the exact low point, hence the wider
    // tolerance.
    EXPECT_NEAR(lowestAngle, 4, 0.05f) << "the wobble tilts to 4 degrees";
    EXPECT_TRUE(cover->activeSelf()) << "hiding it is the caller's business";
    EXPECT_EQ(sprite->sortingOrder, c.removal ? 20 : 5);

    // Another second of ticks shows that the callback does not come twice and that nothing keeps
    // pushing the object.
    Run(1);
    EXPECT_EQ(done, 1);
    ExpectNear(Local(), rest + c.endOffset, 1e-4f);
}

TEST_P(CoverMoveTest, ObjectDestroyedMidMoveStopsTheMoveWithoutCallingBack) {
    // For RemoveCover, 1.5 s long, these fall at 0.15 s in the pause, 0.675 s on the way to the
    // dip and 1.2 s on the way out, so each stage of the move loses its object once.
    for (double share : {0.1, 0.45, 0.8}) {  // of the move's length
        const double at = share * GetParam().endAt;
        SCOPED_TRACE(at);
        GameObject* doomed = world.CreateObject("Doomed");
        doomed->AddComponent<engine::SpriteRenderer>();
        Start(doomed);
        Run(at);
        world.Destroy(doomed);
        // Two seconds pass the end of the longest move, 1.5 s, so a late callback would still be
        // counted.
        Run(2);
        EXPECT_EQ(done, 0);
    }
}

TEST_P(CoverMoveTest, SpeakerDestroyedMidMoveLeavesTheMoveToFinishSilently) {
    Start(cover);
    // For RemoveCover this is before the second clip is due at 0.75 s, so the move reaches that
    // point with its speaker gone. The run then continues to 1.8 s, past the longest move.
    Run(0.3);
    world.Destroy(&speaker->gameObject());
    Run(1.5);
    EXPECT_EQ(done, 1);
    ExpectNear(Local(), rest + GetParam().endOffset, 1e-4f);
}

TEST_P(CoverMoveTest, ReportsItsEventOnceAndOnlyWhenItHasOne) {
    struct Case {
        const char* event;
        bool cleanList;
        const char* reported;  // "" for nothing
    };
    for (const Case& e :
         {Case{"", false, ""}, Case{"", true, ""},
          Case{"L3_FloorPipeRemove_click", false, "L3_FloorPipeRemove_click"},
          Case{"L3_FloorPipeRemove_click", true, "CleanList_L3_FloorPipeRemove_click"}}) {
        SCOPED_TRACE(std::string(e.event) + (e.cleanList ? " replay" : ""));
        // The same cover and stores serve each case, so what the previous case left must go before
        // counting. The 2 s run below lets one move finish before the next begins.
        events.clear();
        log.Clear();
        PlayerPrefsManager::SetIsCleanListActive(e.cleanList);
        Start(cover, e.event);
        Run(2);
        // Compares the first character with the terminator, which tests for an empty C string.
        if (*e.reported == 0) {
            EXPECT_TRUE(events.empty());
            EXPECT_FALSE(log.Contains("Custom Event"));
            continue;
        }
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(CountEvents("firebase"), 1);
        EXPECT_EQ(CountEvents("appmetrica"), 1);
        EXPECT_EQ(CountEvents("gameanalytics"), 1);
        // The three services carry the name differently: firebase as the event name, appmetrica
        // inside a nested JSON payload, and gameanalytics as a progression event named "Start".
        for (const Analytics::Event& sent : events) {
            if (sent.service == "firebase") {
                EXPECT_EQ(sent.name, e.reported);
            } else if (sent.service == "appmetrica") {
                EXPECT_EQ(sent.payload, Analytics::NestedJson(e.reported));
            } else {
                EXPECT_EQ(sent.name, "Start");  // a progression start
            }
        }
        EXPECT_TRUE(log.Contains(std::string("Custom Event: ") + e.reported));
    }
}

// The row's name becomes part of the test name, so it must be unique and contain only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Moves, CoverMoveTest, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

using CoverMoveEdgesTest = items_testing::ItemsTest;

// The pause before a removal's dip is real time; the tweens after it are game time. At half
// speed the dip ends 0.25 + 0.5 / 0.5 = 1.25 s after the call, not 1.5.
TEST_F(CoverMoveEdgesTest, TheRemovalPauseIgnoresTheTimeScale) {
    engine::Time::SetTimeScale(0.5f);
    GameObject* coal = world.CreateObject("Coal");
    coal->AddComponent<engine::SpriteRenderer>();
    AudioSource* speaker = MakeSpeaker();
    ItemRemovalUtility::RemoveCover(coal, "", speaker, itemIn, itemOut);
    // If the pause were scaled as well, the turn would come at (0.25 + 0.5) / 0.5 = 1.5 s, and the
    // second clip would not yet be set one frame after 1.25 s.
    RunTo(1.25 - kFrame);
    EXPECT_EQ(ClipName(*speaker), "sounds/item_in");
    RunTo(1.25 + kFrame);
    EXPECT_EQ(ClipName(*speaker), "sounds/item_out");
}

TEST_F(CoverMoveEdgesTest, MissingPartsAreLoggedAndTheChoreGoesOn) {
    int done = 0;
    auto count = [&] { ++done; };

    // No sprite renderer on a removed object: it cannot be drawn on top, the move still runs.
    GameObject* bare = world.CreateObject("BarePipe");
    ItemRemovalUtility::RemoveCoverUpward(bare, "", nullptr, itemIn, itemOut, count);
    EXPECT_TRUE(log.ContainsLevel(engine::LogLevel::Warning, "'BarePipe' has no sprite renderer"));
    Run(ItemRemovalUtility::kRemoveSeconds + kFrame);
    EXPECT_EQ(done, 1);
    // The object has no parent and was never positioned, so its final x is the whole sideways
    // distance of the upward removal.
    EXPECT_NEAR(bare->transform().localPosition().x, -12, 1e-4f);

    // No object at all: one error line, and the callback after the move's usual length.
    ItemRemovalUtility::PlaceCover(nullptr, "L1_Frame_click", nullptr, itemOut, itemIn, count);
    EXPECT_TRUE(log.ContainsLevel(engine::LogLevel::Error, "PlaceCover: no object to move"));
    // An event name was passed, yet nothing is reported when there is no object to move.
    EXPECT_TRUE(events.empty());
    // The count is still 1 from the removal above; the callback of the missing object must raise
    // it to 2 only once the usual placement time has passed.
    Run(ItemRemovalUtility::kPlaceSeconds - kFrame);
    EXPECT_EQ(done, 1);
    Run(2 * kFrame);
    EXPECT_EQ(done, 2);

    ItemRemovalUtility::RemoveCover(nullptr, "", nullptr, nullptr, nullptr, nullptr);
    Run(2);  // no callback is fine
    EXPECT_EQ(done, 2);
}

}  // namespace
