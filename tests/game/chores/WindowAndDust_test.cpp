// The two members with extra steps: the window's sheet-out, glass-in sequence and the blower
// that asks its dust layer whether it is done.
#include <gtest/gtest.h>

#include "chore_fixture.h"
#include "game/chores/PathwayDustRemoval.h"
#include "game/chores/WindowMudRemoval.h"

namespace {

using chores_test::ChoreFixture;
using Quillmoth::Tidyvale::ModernHouseLawn::PathwayDustRemoval;
using Quillmoth::Tidyvale::ModernHouseLawn::WindowMudRemoval;

// The event handler is built from a function's address, which cannot capture a local, so the count
// lives at file scope and the test that uses it sets it back to 0.
int leafCalls = 0;
void CountLeafCall() {
    ++leafCalls;
}

// All times count from SetMudPart(0), and the runs add up: 1.45, 1.8, 2.8, 3.05, 3.95 and 4.05 s.
// Changing one run shifts every check after it.
TEST(WindowMud, SheetOutAfterOneAndAHalfSecondsGlassInAfterThreeCameraOnAfterFour) {
    ChoreFixture f("Quillmoth::Tidyvale::ModernHouseLawn::WindowMudRemoval");
    auto* window = dynamic_cast<WindowMudRemoval*>(f.chore);
    ASSERT_NE(window, nullptr);
    engine::GameObject* sheet = f.world.CreateObject("Plastic sheet");
    sheet->transform().SetLocalPosition({1, 2, 0});
    engine::GameObject* glass = f.world.CreateObject("New glass");
    glass->transform().SetLocalPosition({1, 2, 0});
    glass->SetActive(false);
    window->plasticSheet = sheet;
    window->windowGlass = glass;
    f.Start();
    f.Run(1.0);
    // Read after the opening second, so the later check measures one step forward from here,
    // whatever index the chore opened on.
    const int view = window->currentViewID;

    window->SetMudPart(0);
    f.Run(1.45);
    EXPECT_FLOAT_EQ(sheet->transform().localPosition().y, 2) << "the sheet left early";
    f.Run(0.35);  // 1.8 s: wobbling, then dipping
    EXPECT_LT(sheet->transform().localPosition().y, 2);
    f.Run(1.0);  // 2.8 s: gone to the right
    // The sheet rests at x 1 and ends 20 units to the right of that.
    EXPECT_NEAR(sheet->transform().localPosition().x, 21, 1e-3f);
    EXPECT_FALSE(glass->activeSelf());
    f.Run(0.25);  // 3.05 s: the glass is on its way
    EXPECT_TRUE(glass->activeSelf());
    EXPECT_GT(glass->transform().localPosition().x, 1.5f);
    // 3.95 and 4.05 s bracket the four-second mark: the view must not have changed at the first
    // and must have moved on by the second.
    f.Run(0.9);  // 3.95 s
    EXPECT_EQ(window->currentViewID, view);
    f.Run(0.1);
    EXPECT_NEAR(glass->transform().localPosition().x, 1, 1e-3f);
    EXPECT_NEAR(glass->transform().localScale().x, 1, 1e-3f);
    EXPECT_EQ(window->currentViewID, view + 1);
}

TEST(PathwayDust, CompletesOnlyWhenItsLayerSaysSoThenTheLeavesGoAndTheBlowerLeaves) {
    ChoreFixture f("Quillmoth::Tidyvale::ModernHouseLawn::PathwayDustRemoval");
    auto* dust = dynamic_cast<PathwayDustRemoval*>(f.chore);
    ASSERT_NE(dust, nullptr);
    dust->dustScratchController = f.controller;
    int ended = 0;
    leafCalls = 0;
    // The event is static and outlives this test, hence the Clear at the end, which keeps later
    // tests from reaching this handler.
    PathwayDustRemoval::removeLeafs.Subscribe(EventHandler::Function(&CountLeafCall));
    dust->onStageCompleted.AddListener([&] { ++ended; });
    f.Start();
    f.Run(0.6);
    EXPECT_TRUE(dust->isStarted);
    EXPECT_FALSE(f.tool->CheckDisableMove());

    dust->CheckCompletion();  // the layer is not clean yet
    EXPECT_FALSE(dust->isCompleted);
    EXPECT_EQ(leafCalls, 0);

    // Sets the layer's reported progress directly instead of rubbing it. The second
    // CheckCompletion shows that completion fires the leaf event once, however often it is asked.
    f.controller->updatedPercentage = 1;
    dust->CheckCompletion();
    dust->CheckCompletion();
    EXPECT_TRUE(dust->isCompleted);
    EXPECT_EQ(leafCalls, 1);
    // The end must come between 0.4 and 0.6 s after completion.
    f.Run(0.4);
    EXPECT_EQ(ended, 0);
    f.Run(0.2);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(dust->gameObject().activeSelf());
    PathwayDustRemoval::removeLeafs.Clear();
}

}  // namespace
