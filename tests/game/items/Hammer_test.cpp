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

TEST_F(HammerTest, ABlowAskedForWhileOneSwingsIsKeptForAfterIt) {
    // Asked again from inside the impact, then on the way up: both wait for the head to come
    // back up and land one after the other, each a whole blow.
    std::vector<int> order;
    hammer->Hammering(
        [this, &order] {
            order.push_back(1);
            impacts.push_back(now());
            hammer->Hammering(
                [this, &order] {
                    order.push_back(2);
                    impacts.push_back(now());
                },
                Ease::InOutBack);
        },
        Ease::InOutBack);
    Run(0.25);
    hammer->Hammering(
        [this, &order] {
            order.push_back(3);
            impacts.push_back(now());
        },
        Ease::InOutBack);
    EXPECT_TRUE(hammer->IsStriking());
    RunTo(1.05 + 3 * kFrame);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(impacts.size(), 3u);
    EXPECT_NEAR(impacts[1] - impacts[0], 0.35, 2 * kFrame);
    EXPECT_NEAR(impacts[2] - impacts[1], 0.35, 2 * kFrame);
    EXPECT_NEAR(Angle(), 50, 1e-3f);
    EXPECT_FALSE(hammer->IsStriking());
    Run(1);
    EXPECT_EQ(impacts.size(), 3u) << "each blow lands once";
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

TEST_F(HammerTest, BlowsWaitingWhenTheHeadGoesLandWithTheNextBlow) {
    hammer->Hammering(nullptr, Ease::InOutBack);
    hammer->Hammering(Impact(), Ease::InOutBack);  // waits for the first
    Run(0.1);
    world.Destroy(head);  // the first blow's swing dies with the head, the second waits on
    head = nullptr;
    everyFrame = nullptr;
    Run(1);
    EXPECT_TRUE(impacts.empty());
    hammer->Hammering(Impact(), Ease::InOutBack);
    Run(0.7 + 2 * kFrame);
    EXPECT_EQ(impacts.size(), 2u) << "the waiting blow and the new one both land";
}

}  // namespace
