// The rub-until-clean family member by member: how each brings its tool in, when each shows
// its spray, and how each moves on once its layer is clean.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chore_fixture.h"
#include "engine/core/log.h"
#include "game/analytics/Analytics.h"

namespace {

using chores_test::ChoreFixture;
using chores_test::kFrame;
using chores_test::kGunRest;

const std::string kLawn = "Quillmoth::Tidyvale::ModernHouseLawn::";
// The brushing, buffing and spraying chores play by the same rules, a row each.
const std::string kBath = "Quillmoth::Tidyvale::ModernHouseBath::";
const std::string kRoom = "Quillmoth::Tidyvale::LivingRoom::";

struct SlideCase {
    std::string type;
    float fromX;    // where the gun starts, right of its resting place
    float seconds;  // how long the slide takes
    float delay;    // before the gun appears
    bool lockedOnArrival;
};

class SlideIn : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideIn, TheGunSlidesFromItsSideAndTheChoreBecomesPlayableWhenItArrives) {
    const SlideCase& c = GetParam();
    ChoreFixture f(c.type);
    ASSERT_NE(f.chore, nullptr);
    f.Start();
    if (c.delay > 0) {
        f.Run(c.delay - 0.05);
        EXPECT_FALSE(f.tool->gameObject().activeSelf()) << "the gun shows before its delay";
        f.Run(0.05 + kFrame);
    } else {
        f.Frame();
    }
    ASSERT_TRUE(f.tool->gameObject().activeSelf());
    // Close to the far end of the slide, on the member's side.
    EXPECT_GT((f.GunLocal().x - kGunRest.x) / c.fromX, 0.75f);

    f.Run(c.seconds - 0.05 - kFrame);
    EXPECT_FALSE(f.chore->isStarted) << "playable before the gun arrived";
    EXPECT_GT(std::abs(f.GunLocal().x - kGunRest.x), 0.01f);
    f.Run(0.05 + 2 * kFrame);
    EXPECT_NEAR(f.GunLocal().x, kGunRest.x, 1e-3f);
    EXPECT_TRUE(f.chore->isStarted);
    EXPECT_TRUE(f.surface->scratchingObject()->activeSelf());
    EXPECT_EQ(f.tool->CheckDisableMove(), c.lockedOnArrival);
}

INSTANTIATE_TEST_SUITE_P(
    Members, SlideIn,
    ::testing::Values(
        SlideCase{"Quillmoth::Tidyvale::LivingRoom::ScratchActivityHandler", -20, 0.25f, 0, false},
        SlideCase{kLawn + "PathwayMudRemoval", 20, 0.5f, 0, true},
        SlideCase{kLawn + "GateMudRemoval", 20, 0.5f, 0, false},
        SlideCase{kLawn + "WindowMudRemoval", 20, 0.5f, 0, false},
        SlideCase{kLawn + "GateMossRemoval", 20, 0.5f, 0, true},
        SlideCase{kLawn + "MudRemoval", 20, 0.5f, 0, false},
        SlideCase{"Quillmoth::Tidyvale::ModernHouseBath::MudRemoval", 20, 0.5f, 0, false},
        SlideCase{"MossRemoval", 20, 0.3f, 0, false},
        SlideCase{"MossScrapping", 20, 0.5f, 0, false},
        SlideCase{kLawn + "Gate::MudRemoval", 20, 0.5f, 0.5f, true},
        SlideCase{kRoom + "BrushCleaning", 10, 0.5f, 0, false},
        SlideCase{kBath + "BrushCleaning", 10, 0.5f, 0, false},
        SlideCase{kLawn + "BrushCleaning", 10, 0.5f, 0, false},
        SlideCase{kBath + "BathSideBuff", -20, 0.25f, 0, false},
        SlideCase{kBath + "SinkSideBuff", -20, 0.25f, 0, false},
        SlideCase{kLawn + "BusSideBuff", -20, 0.25f, 0, false},
        SlideCase{kRoom + "LightSofaLayer", -20, 0.25f, 0, false},
        // From world x 10, whatever its resting place.
        SlideCase{kLawn + "SeatsSoap", 10, 0.5f, 0, false},
        SlideCase{"Quillmoth::Gearloft::BusLevel::ShrubsCutting", -20, 0.25f, 0, false},
        SlideCase{"PathwayGrassCut", -20, 0.25f, 0, false}));

// One touch, frame by frame; before each frame but the first two the spray is switched off
// by hand, so each frame shows whether the member turns it on by itself:
//   0 no touch, spray switched on beforehand   1 press at A   2, 3 held still at A
//   4 slid to B   5 held still at B   6 lifted
struct SprayCase {
    std::string type;
    std::string expected;  // spray shown after each frame, "1" or "0"
};

class SprayRule : public ::testing::TestWithParam<SprayCase> {};

TEST_P(SprayRule, TheSprayFollowsTheMembersRuleThroughOneTouch) {
    const SprayCase& c = GetParam();
    ChoreFixture f(c.type);
    ASSERT_NE(f.chore, nullptr);
    f.Start();
    f.Run(1.2);
    ASSERT_TRUE(f.chore->isStarted);
    const engine::Vec2 a = f.Screen({-0.5f, 0.5f, 0}), b = f.Screen({0.5f, -0.5f, 0});

    std::string seen;
    auto frame = [&](bool switchOff) {
        if (switchOff) f.chore->WaterGunParticlesToggle(false);
        f.Frame();
        seen += f.spray->activeSelf() ? '1' : '0';
    };
    f.chore->WaterGunParticlesToggle(true);
    frame(false);
    f.input().Press(a);
    frame(false);
    frame(true);
    frame(true);
    f.input().Move(b);
    frame(true);
    frame(true);
    f.input().Release(b);
    frame(false);
    EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Members, SprayRule,
    ::testing::Values(
        // On while held.
        SprayCase{"Quillmoth::Tidyvale::LivingRoom::ScratchActivityHandler", "1111110"},
        SprayCase{kLawn + "WindowMudRemoval", "1111110"},
        // On exactly while held.
        SprayCase{kLawn + "GateMossRemoval", "0111110"}, SprayCase{"MossScrapping", "0111110"},
        SprayCase{"Quillmoth::Gearloft::BusLevel::ShrubsCutting", "0111110"},
        SprayCase{"PathwayGrassCut", "0111110"},
        // On at touch start and whenever the gun moved.
        SprayCase{kLawn + "PathwayMudRemoval", "1100100"},
        SprayCase{"Quillmoth::Tidyvale::ModernHouseBath::MudRemoval", "1100100"},
        // The same, one frame late: the move of the frame before.
        SprayCase{kLawn + "GateMudRemoval", "1110010"},
        // On at touch start and while moving; off whenever not held.
        SprayCase{kLawn + "MudRemoval", "0100100"}, SprayCase{"MossRemoval", "0100100"},
        // Only at touch start.
        SprayCase{kLawn + "Gate::MudRemoval", "1100000"},
        // The buffers and the lint roller: on while held.
        SprayCase{kBath + "BathSideBuff", "1111110"}, SprayCase{kBath + "SinkSideBuff", "1111110"},
        SprayCase{kRoom + "LightSofaLayer", "1111110"},
        // Foam and soap on exactly while held, also where the chore reads the finger itself.
        SprayCase{kRoom + "BrushCleaning", "0111110"},
        SprayCase{kLawn + "BrushCleaning", "0111110"},
        SprayCase{kBath + "BrushCleaning", "0111110"}, SprayCase{kLawn + "BusSideBuff", "0111110"},
        SprayCase{kLawn + "SeatsSoap", "0111110"}));

struct MoveOnCase {
    std::string type;
    bool sparkles;
    double nextTaskAt;  // seconds after ChangeTask(0.5); < 0: the chore never moves on
};

class MoveOn : public ::testing::TestWithParam<MoveOnCase> {};

TEST_P(MoveOn, ChangeTaskFramesTheResultAndHandsOverToTheNextTaskOnce) {
    const MoveOnCase& c = GetParam();
    ChoreFixture f(c.type);
    ASSERT_NE(f.chore, nullptr);
    f.Start();
    f.Run(1.0);
    const int view = f.chore->currentViewID;
    f.chore->SetMudPart(0);
    EXPECT_TRUE(f.chore->isCompleted);
    EXPECT_FALSE(f.tool->gameObject().activeSelf());
    EXPECT_FALSE(f.surface->gameObject().activeSelf());

    f.chore->ChangeTask(0.5f);
    f.Run(0.4);
    EXPECT_EQ(f.chore->currentViewID, view);
    f.Run(0.2);
    EXPECT_EQ(f.chore->currentViewID, view + 1);
    EXPECT_EQ(f.sparkles->activeSelf(), c.sparkles);
    if (c.nextTaskAt < 0) {
        f.Run(3);
        EXPECT_EQ(f.stage->taskId, 0);
        return;
    }
    f.Run(c.nextTaskAt - 0.7);
    EXPECT_EQ(f.stage->taskId, 0);
    f.Run(0.2);
    EXPECT_EQ(f.stage->taskId, 1);
    f.Run(3);
    EXPECT_EQ(f.stage->taskId, 1) << "handed over more than once";
}

INSTANTIATE_TEST_SUITE_P(
    Members, MoveOn,
    ::testing::Values(MoveOnCase{"Quillmoth::Tidyvale::LivingRoom::ScratchActivityHandler", true,
                                 2.5},
                      MoveOnCase{kLawn + "PathwayMudRemoval", true, 2.1},
                      MoveOnCase{kLawn + "MudRemoval", true, 2.1},
                      MoveOnCase{"Quillmoth::Gearloft::BusLevel::ShrubsCutting", true, 2.5},
                      MoveOnCase{kLawn + "GateMudRemoval", false, -1},
                      MoveOnCase{"Quillmoth::Tidyvale::ModernHouseBath::MudRemoval", false, -1},
                      MoveOnCase{kBath + "BathSideBuff", true, 2.5},
                      MoveOnCase{kBath + "SinkSideBuff", true, 2.5},
                      MoveOnCase{kLawn + "BusSideBuff", true, 2.5}));

TEST(MossCompletion, ReportsTheTaskAndShowsTheSparklesOnceAndLeavesMovingOnToTheScene) {
    for (const std::string& type :
         {kLawn + "GateMossRemoval", std::string("MossRemoval"), std::string("MossScrapping")}) {
        SCOPED_TRACE(type);
        ChoreFixture f(type);
        ASSERT_NE(f.chore, nullptr);
        f.chore->completedEventString = "L1_Moss_Comp";
        std::vector<std::string> completions;
        const int client = Analytics::AddClient([&](const Analytics::Event& e) {
            if (e.service == "gameanalytics" && e.name == "Complete")
                completions.push_back(e.payload);
        });
        int ended = 0;
        f.chore->onStageCompleted.AddListener([&] { ++ended; });
        f.Start();
        f.Run(1.0);
        f.chore->CompleteMoss();
        f.chore->CompleteMoss();
        Analytics::RemoveClient(client);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(completions.size(), 1u);
        EXPECT_TRUE(f.sparkles->activeSelf());
        EXPECT_FALSE(f.tool->gameObject().activeSelf());
        f.Run(3);
        EXPECT_EQ(f.stage->taskId, 0);
    }
}

TEST(GunAway, MoveGunAwaySendsTheGunTwentyToTheRightAndStopsTheRubbing) {
    ChoreFixture f(kLawn + "GateMudRemoval");
    ASSERT_NE(f.chore, nullptr);
    f.Start();
    f.Run(1.0);
    f.chore->SetMudPart(0);
    f.chore->MoveGunAway();
    EXPECT_TRUE(f.tool->gameObject().activeSelf());
    EXPECT_FALSE(f.spray->activeSelf());
    EXPECT_FALSE(f.chore->isStarted);
    f.Run(0.6);
    EXPECT_NEAR(f.GunLocal().x, kGunRest.x + 20, 1e-3f);
}

}  // namespace
