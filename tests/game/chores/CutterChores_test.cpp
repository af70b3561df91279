// The cutters' own endings: the grass cutter waits for every weed strip, in any order, and the
// shears store the fence's plain look.
#include <gtest/gtest.h>

#include <memory>

#include "chore_fixture.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/chores/CutterChores.h"
#include "game/looks/UpdatedSprites.h"

namespace {

using chores_test::ChoreFixture;

// The fixture's strip plus a second one, each with its controller.
struct TwoStrips {
    ChoreFixture f{"PathwayGrassCut"};
    // The fixture builds its chore from the type name and holds it more generally, so the cast is
    // needed to reach the cutter's own members.
    PathwayGrassCut* cut = dynamic_cast<PathwayGrassCut*>(f.chore);
    engine::ScratchSurface* second = nullptr;
    ScratchController* secondController = nullptr;
    int ended = 0;

    TwoStrips() {
        engine::GameObject* strip = f.world.CreateObject("Weeds2");
        second = strip->AddComponent<engine::ScratchSurface>();
        // A texture of 32 pixels at 16 pixels a unit makes a strip two units on a side, with its
        // pivot in the middle.
        second->SetSurfaceSprite(engine::Sprite::Create(
            std::make_shared<engine::Texture>(32, 32, engine::Color32{60, 150, 60, 255}),
            {0.5f, 0.5f}, 16));
        secondController = strip->AddComponent<ScratchController>();
        secondController->surface = second;
        // The second strip must be in the list before Start, so that the chore begins with both of
        // them.
        cut->scratchSurfaces.push_back(second);
        // The listener keeps a pointer to this struct, so a TwoStrips must stay where it was built
        // and not be copied.
        cut->onStageCompleted.AddListener([this] { ++ended; });
        f.Start();
        f.Run(0.5);
    }
    ScratchController* Strip(int i) { return i == 0 ? f.controller : secondController; }
};

// Complete looks at the strips' percentages when it is called, so the test sets those by hand and
// calls it in either order.
TEST(PathwayGrassCut, EndsOnlyOnceBothStripsAreCutWhicheverReportsFirst) {
    for (int first : {0, 1}) {
        SCOPED_TRACE(first);
        TwoStrips s;
        ASSERT_NE(s.cut, nullptr);
        ASSERT_TRUE(s.cut->isStarted);
        engine::LogCapture log;
        s.cut->Complete();  // nothing is cut yet
        EXPECT_EQ(s.cut->scratchCounter, 0);

        s.Strip(first)->updatedPercentage = 1;
        s.cut->Complete();
        EXPECT_EQ(s.cut->scratchCounter, 1);
        EXPECT_FALSE(s.Strip(first)->gameObject().activeSelf()) << "a cut strip is put away";
        EXPECT_TRUE(s.Strip(1 - first)->gameObject().activeSelf());
        EXPECT_FALSE(s.cut->isCompleted);
        // This strip is still at 1, so counting by percentage alone would reach 2 here and end the
        // chore with the other strip uncut.
        s.cut->Complete();  // the same strip again counts nothing
        EXPECT_EQ(s.cut->scratchCounter, 1);

        s.Strip(1 - first)->updatedPercentage = 1;
        s.cut->Complete();
        EXPECT_TRUE(s.cut->isCompleted);
        EXPECT_EQ(s.ended, 1);
        EXPECT_TRUE(s.f.sparkles->activeSelf());
        EXPECT_TRUE(log.Contains("Scratch Counter is 2"));
        s.cut->Complete();
        EXPECT_EQ(s.ended, 1) << "ended twice";
        // The chore is complete before this, but its object stays up until the cutter has slid
        // away.
        s.f.Run(0.6);
        EXPECT_FALSE(s.cut->gameObject().activeSelf())
            << "the chore stays up after the cutter left";
    }
}

TEST(ShrubsCutting, TheCutCreeperStoresThePlainFenceAndLogsOnEveryCall) {
    auto store = engine::PrefsStore::OpenInMemory();
    // The prefs are kept in memory and start empty. The pointer is cleared on the last line,
    // before the store goes out of scope.
    engine::Prefs::Use(store.get());
    ChoreFixture f("Quillmoth::Gearloft::BusLevel::ShrubsCutting");
    auto* shears = dynamic_cast<Quillmoth::Gearloft::BusLevel::ShrubsCutting*>(f.chore);
    ASSERT_NE(shears, nullptr);
    f.Start();
    f.Run(0.5);
    // Index 0 is itself a valid look, so an empty value and a stored 0 have to be told apart. This
    // shows that nothing was stored before the cut.
    EXPECT_FALSE(UpdatedSprites::StoredAsset(SpritesType::Fence, 0).has_value());
    engine::LogCapture log;
    shears->SetMudPart(0);
    shears->UpdateFence();
    EXPECT_EQ(UpdatedSprites::StoredAsset(SpritesType::Fence, 0), 0);
    EXPECT_FALSE(f.surface->gameObject().activeSelf());
    EXPECT_TRUE(log.Contains("Level2 Mud Removed"));
    engine::Prefs::Use(nullptr);
}

}  // namespace
