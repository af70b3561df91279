// The lawn vehicle shown as far as it was restored.
#include "game/presentation/VehicleView.h"

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "game/base/PrefsKeys.h"

namespace {

// Checks that a vehicle, on being switched on, applies its restoring steps up to the progress
// number in the prefs. Each row stores a number under CurrentTaskId, builds the vehicle switched
// off with its list of steps, and then activates it. That is when the view takes the number into
// taskId and switches the steps' objects on or off.
class VehicleViewTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Prefs::Use(store_.get()); }
    void TearDown() override { engine::Prefs::Use(nullptr); }
    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
    engine::World world;
};

// Four steps: mud off (hides the mud), shine (shows the shine), new parts (the old ones
// pass, the new show), painted.
TEST_F(VehicleViewTest, StepsUpToTheStoredProgressAreAppliedInOrder) {
    struct Case {
        int progress;
        bool mud, shine, newParts, oldParts, paint;
    };
    // Progress counts finished steps: 0 applies none, 2 the mud and shine steps, 3 the new parts
    // as well. 9 is more than the five steps there are and applies them all.
    for (const Case c :
         {Case{0, true, false, false, true, false}, Case{2, false, true, false, true, false},
          Case{3, false, true, true, false, false}, Case{9, false, true, true, false, true}}) {
        SCOPED_TRACE(c.progress);
        engine::Prefs::SetInt(PrefsKeys::CurrentTaskId, c.progress);
        auto* mud = world.CreateObject("Mud");
        auto* shine = world.CreateObject("Shine");
        auto* newParts = world.CreateObject("NewParts");
        auto* oldParts = world.CreateObject("OldParts");
        auto* passing = world.CreateObject("Passing");
        auto* paint = world.CreateObject("Paint");
        // What a step shows must start hidden. Mud and oldParts stay on, so that hiding them can
        // be seen.
        for (auto* o : {shine, newParts, passing, paint}) o->SetActive(false);
        auto* vehicle = world.CreateObject("Vehicle");
        vehicle->SetActive(false);
        auto* view = vehicle->AddComponent<VehicleView>();
        // The first list holds what a step switches on, the second what it switches off.
        view->modals = {ViewModal{false, "mud off", {}, {mud}},
                        ViewModal{false, "shine", {shine}, {}},
                        ViewModal{false, "new parts", {newParts}, {oldParts}},
                        ViewModal{true, "painted", {passing}, {}}};
        view->modals[3].toDisable = {};
        // This is the fifth step, so paint stays hidden at progress 3 and shows at 9.
        view->modals.push_back(ViewModal{false, "colour", {paint}, {}});
        vehicle->SetActive(true);
        EXPECT_EQ(view->taskId, c.progress);
        EXPECT_EQ(mud->activeSelf(), c.mud);
        EXPECT_EQ(shine->activeSelf(), c.shine);
        EXPECT_EQ(newParts->activeSelf(), c.newParts);
        EXPECT_EQ(oldParts->activeSelf(), c.oldParts);
        EXPECT_FALSE(passing->activeSelf()) << "a passing step's objects end switched off";
        EXPECT_EQ(paint->activeSelf(), c.paint);
    }
}

}  // namespace
