#include "game/items/Hammer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "items_fixture.h"

namespace {

using engine::Ease;
using engine::GameObject;

class HammerTest : public items_testing::ItemsTest {
  protected:
    void SetUp() override {
        ItemsTest::SetUp();
        GameObject* body = world.CreateObject("Hammer");
        head = world.CreateObject("Head", &body->transform());
        head->transform().SetLocalEulerAngles({0, 0, 50});
        hammer = body->AddComponent<Hammer>();
        hammer->rotatingPlier = head;
        everyFrame = [this] {
            const float z = Angle();
            lowest = std::min(lowest, z);
            highest = std::max(highest, z);
        };
    }
    float Angle() const { return SignedAngle(head->transform().localEulerAngles().z); }
    // Counts impacts, noting the time and the head's angle at each.
    Hammer::Callback Impact() {
        return [this] {
            impacts.push_back(now());
            if (head) anglesAtImpact.push_back(Angle());
        };
    }

    GameObject* head = nullptr;
    Hammer* hammer = nullptr;
    std::vector<double> impacts;
    std::vector<float> anglesAtImpact;
    float lowest = 360, highest = -360;
};

TEST_F(HammerTest, ABlowLandsOnceAtItsMiddleAndSwingsBackUp) {
    hammer->Hammering(Impact(), Ease::InOutBack);
    EXPECT_TRUE(hammer->IsStriking());
    RunTo(0.175 - kFrame);
    EXPECT_TRUE(impacts.empty());
    RunTo(0.35 + kFrame);
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_NEAR(impacts[0], 0.175, kFrame);
    EXPECT_NEAR(anglesAtImpact[0], 0, 1e-3f) << "the head is down when the chore hears of it";
    EXPECT_NEAR(Angle(), 50, 1e-3f);
    EXPECT_FALSE(hammer->IsStriking());
    // InOutBack swings a little past both angles.
    EXPECT_LT(lowest, -1);
    EXPECT_GT(highest, 51);
    Run(1);
    EXPECT_EQ(impacts.size(), 1u);
}

TEST_F(HammerTest, ABlowWithoutACallbackStillSwingsDownAndBack) {
    hammer->Hammering(nullptr, Ease::Linear);
    RunTo(0.35 + kFrame);
    EXPECT_NEAR(lowest, 0, 1e-3f);
    EXPECT_NEAR(Angle(), 50, 1e-3f);
}

TEST_F(HammerTest, ABlowAskedForWhileOneSwingsIsIgnored) {
    // Asked again on the way down, and from inside the impact itself.
    hammer->Hammering(
        [this] {
            impacts.push_back(now());
            hammer->Hammering(Impact(), Ease::InOutBack);
        },
        Ease::InOutBack);
    Run(0.1);
    hammer->Hammering(Impact(), Ease::InOutBack);
    RunTo(0.35 + kFrame);
    EXPECT_EQ(impacts.size(), 1u);
    EXPECT_TRUE(log.Contains("still swinging"));

    // Once the head is back up, the next blow goes through.
    hammer->Hammering(Impact(), Ease::InOutBack);
    Run(0.35 + kFrame);
    EXPECT_EQ(impacts.size(), 2u);
    EXPECT_NEAR(Angle(), 50, 1e-3f);
}

// The glass chore asks for the next blow on impact after a 0.3 s move of the hammer: by then
// the head is back up, so every blow lands.
TEST_F(HammerTest, BlowsChainedFromTheImpactAfterAMoveAllLand) {
    int left = 4;
    std::function<void()> blow = [&] {
        hammer->Hammering(
            [&] {
                impacts.push_back(now());
                if (--left > 0) engine::Tweens::DelayedCall(hammer, 0.3f, blow);
            },
            Ease::InOutBack);
    };
    blow();
    Run(3);
    EXPECT_EQ(impacts.size(), 4u);
    EXPECT_FALSE(log.Contains("still swinging"));
}

TEST_F(HammerTest, AMissingOrDestroyedHeadNeverCrashesTheChore) {
    // The head goes mid-blow: the swing stops, nothing is reported, and the hammer is free.
    hammer->Hammering(Impact(), Ease::InOutBack);
    Run(0.1);
    world.Destroy(head);
    head = nullptr;
    everyFrame = nullptr;
    Run(1);
    EXPECT_TRUE(impacts.empty());
    EXPECT_FALSE(hammer->IsStriking());

    // No head at all: one line naming the hammer, and the blow still lands on time.
    hammer->Hammering(Impact(), Ease::InOutBack);
    EXPECT_TRUE(log.ContainsLevel(engine::LogLevel::Error, "'Hammer': rotatingPlier is not set"));
    const double asked = now();
    Run(0.35 + kFrame);
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_NEAR(impacts[0] - asked, 0.175, kFrame);
}

}  // namespace
