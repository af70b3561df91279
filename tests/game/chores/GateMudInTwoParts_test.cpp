// The gate's two leaves: the first leaf's layer, the glide to the second with every touch
// held off, the halfway events the chore reports itself, and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chore_fixture.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/analytics/Analytics.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/chores/GateMudInTwoParts.h"

namespace {

using chores_test::ChoreFixture;
using GateMud = Quillmoth::Tidyvale::ModernHouseLawn::Gate::MudRemoval;

class GateMudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Prefs::Use(store_.get());
        Analytics::SetFirebaseReady(true);
        // Each event becomes one line of text. Appmetrica events show their payload, the others
        // their name, and gameanalytics adds its payload after it, as in "gameanalytics Complete
        // L1:Mud1".
        client_ = Analytics::AddClient([this](const Analytics::Event& e) {
            events_.push_back(e.service + " " + (e.service == "appmetrica" ? e.payload : e.name) +
                              (e.service == "gameanalytics" ? " " + e.payload : ""));
        });
        ASSERT_NE(gate(), nullptr);
        leaf1_ = f_.world.CreateObject("Mud part 1");
        leaf2_ = f_.world.CreateObject("Mud part 2");
        still_ = f_.world.CreateObject("Mud part 2 picture");
        gate()->mudPart1 = leaf1_;
        gate()->mudPart2 = leaf2_;
        gate()->mudPart2Sprite = still_;
        // The chore's start event is what sets up the first leaf here, so the leaves are in their
        // opening state once the task has started.
        gate()->onStageStarted.AddListener([this] { gate()->SetMudPart(0); });
    }
    void TearDown() override {
        // The client's callback writes into this fixture, so it is removed before the fixture goes
        // away.
        Analytics::RemoveClient(client_);
        Analytics::SetFirebaseReady(false);
        engine::Prefs::Use(nullptr);
    }
    GateMud* gate() { return dynamic_cast<GateMud*>(f_.chore); }
    // Sums up the three objects in one string: "1-s" means the first leaf and the second leaf's
    // picture are showing, while the second leaf itself is hidden.
    std::string Parts() const {
        return std::string(leaf1_->activeSelf() ? "1" : "-") + (leaf2_->activeSelf() ? "2" : "-") +
               (still_->activeSelf() ? "s" : "-");
    }
    void StartAndSlideIn() {
        f_.Start();
        // Long enough for the half second of waiting and the slide that follows. Clearing the
        // events afterwards lets the tests count only those sent at the leaf change.
        f_.Run(1.1);
        ASSERT_TRUE(gate()->isStarted);
        events_.clear();  // the task's own start events
    }
    // Declared ahead of the chore fixture, so the store is built before it and destroyed after it.
    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
    ChoreFixture f_{"Quillmoth::Tidyvale::ModernHouseLawn::Gate::MudRemoval"};
    engine::GameObject* leaf1_ = nullptr;
    engine::GameObject* leaf2_ = nullptr;
    engine::GameObject* still_ = nullptr;
    int client_ = 0;
    std::vector<std::string> events_;
};

TEST_F(GateMudTest, InputsStayOffWhileTheGunSlidesInAfterItsHalfSecond) {
    f_.Start();
    EXPECT_EQ(Parts(), "1-s");
    const engine::Vec2 finger = f_.Screen({0, 0, 0});
    // At 0.6 s the wait is over and the gun is sliding. The finger then stays down for 20 frames,
    // a third of a second, and each frame must find the chore not started, the scratching off and
    // the gun locked.
    f_.Run(0.6);
    f_.input().Press(finger);
    for (int i = 0; i < 20; ++i) {
        f_.Frame();
        ASSERT_FALSE(gate()->isStarted);
        ASSERT_FALSE(f_.surface->scratchingObject()->activeSelf());
        ASSERT_TRUE(f_.tool->CheckDisableMove());
    }
    EXPECT_EQ(f_.surface->progress(), 0) << "the mud was rubbed during the slide";
    f_.input().Release(finger);
    f_.Run(0.5);
    EXPECT_TRUE(gate()->isStarted);
    EXPECT_TRUE(f_.tool->CheckDisableMove()) << "the gun stays locked until the finger goes down";
    // Only a new press after the start frees the gun, and a single frame of it already rubs the
    // mud and shows the spray.
    f_.input().Press(finger);
    f_.Frame();
    EXPECT_FALSE(f_.tool->CheckDisableMove());
    EXPECT_GT(f_.surface->progress(), 0);
    EXPECT_TRUE(f_.spray->activeSelf());
}

TEST_F(GateMudTest,
       TheFirstLeafDoneShowsTheSecondReportsHalfwayAndHoldsEveryTouchUntilTheGunIsThere) {
    StartAndSlideIn();
    // The end of the first leaf is reported by calling SetMudPart(1), with no rubbing needed.
    gate()->SetMudPart(1);
    EXPECT_EQ(Parts(), "-2-");
    // The order counts as well: service by service, the first part's completion comes before the
    // second part's start.
    EXPECT_EQ(events_,
              (std::vector<std::string>{
                  "firebase L1_Mud1_Comp", "firebase L1_Mud2_Start",
                  R"(appmetrica {"L1":{"Mud1":"Comp"}})", R"(appmetrica {"L1":{"Mud2":"Start"}})",
                  "gameanalytics Complete L1:Mud1", "gameanalytics Start L1:Mud2"}));
    EXPECT_TRUE(gate()->isDisableInput);
    EXPECT_FALSE(gate()->isStarted);

    const engine::Vec3 before = f_.GunLocal();
    f_.input().Press(f_.Screen({-1, 1, 0}));
    // These 25 frames take about 0.42 s, so the gun is still on its way. The 0.2 s further down
    // brings the total to about 0.62 s, when it has arrived and input is back on.
    for (int i = 0; i < 25; ++i) f_.Frame();
    EXPECT_TRUE(gate()->isDisableInput);
    EXPECT_FALSE(gate()->isTapped) << "the touch was read while the gun travelled";
    EXPECT_NE(f_.GunLocal().x, before.x);
    f_.input().Release(f_.Screen({-1, 1, 0}));  // held on, it takes the gun (test below)
    f_.Run(0.2);
    EXPECT_NEAR(f_.GunLocal().x, GateMud::kSecondLeafGun.x, 1e-3f);
    EXPECT_NEAR(f_.GunLocal().y, GateMud::kSecondLeafGun.y, 1e-3f);
    EXPECT_FALSE(gate()->isDisableInput);
    EXPECT_TRUE(gate()->isStarted);
    EXPECT_TRUE(f_.surface->scratchingObject()->activeSelf());
}

TEST_F(GateMudTest, AFingerHeldThroughTheLeafChangeTakesTheGunOnceItIsThere) {
    StartAndSlideIn();
    // The finger goes down before the leaf changes and is not lifted, so no new press comes after
    // the glide to hand over the gun.
    f_.input().Press(f_.Screen({-1, 1, 0}));
    f_.Frame();
    gate()->SetMudPart(1);
    engine::LogCapture log;
    f_.Run(0.6);  // the gun reaches the second leaf; the finger never lifted
    ASSERT_FALSE(gate()->isDisableInput);
    const engine::Vec3 target{1.5f, -0.5f, 0};
    // A move alone must now carry the gun to the finger, which shows that the touch held through
    // the glide was taken up.
    f_.input().Move(f_.Screen(target));
    f_.Run(0.1);
    EXPECT_FALSE(f_.tool->CheckDisableMove());
    EXPECT_NEAR(f_.tool->transform().position().x, target.x, 1e-3f);
    EXPECT_NEAR(f_.tool->transform().position().y, target.y, 1e-3f);
    EXPECT_TRUE(f_.spray->activeSelf());
    EXPECT_FALSE(log.Contains("DisableMove is : True"));
}

TEST_F(GateMudTest, DuringACleanListReplayTheHalfwayEventsCarryThePrefix) {
    // The flag has to be set before the chore runs, since it changes the names of the events sent
    // at the leaf change.
    PlayerPrefsManager::SetIsCleanListActive(true);
    StartAndSlideIn();
    gate()->SetMudPart(1);
    // Stops the test before the indexing below could reach past the end of the list.
    ASSERT_EQ(events_.size(), 6u);
    EXPECT_EQ(events_[0], "firebase CleanList_L1_Mud1_Comp");
    EXPECT_EQ(events_[1], "firebase CleanList_L1_Mud2_Start");
    // The prefix follows each service's own style: it is joined with an underscore for firebase
    // and with a colon for gameanalytics.
    EXPECT_EQ(events_[5], "gameanalytics Start CleanList:L1:Mud2");
}

TEST_F(GateMudTest, TheSecondLeafDoneEndsTheChoreAndOnNextLoadsTheNextTaskOnce) {
    StartAndSlideIn();
    gate()->OnNext();  // not done yet: nothing
    gate()->SetMudPart(1);
    f_.Run(0.6);
    gate()->SetMudPart(2);
    EXPECT_TRUE(gate()->isCompleted);
    EXPECT_FALSE(gate()->gameObject().activeSelf());
    EXPECT_EQ(events_.size(), 6u) << "the halfway events are sent once";
    // The chore's object is already switched off, yet OnNext must still bring up the next task. At
    // 1.4 s the stage is on task 0 and at 1.6 s on task 1, so the load falls in between.
    gate()->OnNext();
    f_.Run(1.4);
    EXPECT_EQ(f_.stage->taskId, 0);
    f_.Run(0.2);
    EXPECT_EQ(f_.stage->taskId, 1);
    // Three more seconds would show a second load, which would move the stage past task 1.
    f_.Run(3);
    EXPECT_EQ(f_.stage->taskId, 1);
}

}  // namespace
