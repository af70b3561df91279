/*
 * Drives a spinner component through a small real world, one fixed tick at a time, and checks its
 * rotation, its delayed trigger and its reaction to contact. The fixture builds the pad inactive,
 * so a test sets the spinner's flags first and then activates the pad. The spinner also reads a
 * static flag on Task, which outlives each test and has to be reset.
 */
#include "game/tools/ZRotation.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "game/flow/Task.h"

namespace {

constexpr double kFrame = 0.02;

// Stands in for the creature chores' collision objects: known to the spinner by its
// registered name only.
class FakeCollisionObject : public engine::Component {
  public:
    const char* TypeName() const override { return "CollisionObject"; }
};

class ZRotationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The flag is static, so it is cleared before and after each test; a leftover true would
        // hold the spinner still in the next one.
        Task::isTouchedBuff = false;
        pad_ = world_.CreateObject("Buffing pad");
        pad_->SetActive(false);
        collider_ = pad_->AddComponent<engine::CircleCollider2D>();
        collider_->isTrigger = true;
        spin_ = pad_->AddComponent<ZRotation>();
    }
    void TearDown() override { Task::isTouchedBuff = false; }
    void Frame() { world_.Tick(kFrame); }
    float Z() const { return pad_->transform().localEulerAngles().z; }

    engine::World world_;
    engine::GameObject* pad_ = nullptr;
    engine::CircleCollider2D* collider_ = nullptr;
    ZRotation* spin_ = nullptr;
};

TEST_F(ZRotationTest, SpinsOnItsOwnUnlessToldToWaitForTheFinger) {
    pad_->SetActive(true);
    Frame();
    EXPECT_NEAR(Z(), 2, 1e-3);  // 100 degrees a second

    spin_->isAutoRotate = false;
    pad_->transform().SetLocalEulerAngles({0, 0, 0});
    // Five frames would turn the pad by 10 degrees if it did not wait for a press.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_NEAR(Z(), 0, 1e-3);
    auto& input = world_.Service<engine::InputSystem>();
    input.Press({10, 10});
    Frame();
    EXPECT_NEAR(Z(), 2, 1e-3);

    Task::isTouchedBuff = true;  // a chore holds every spinner still
    Frame();
    EXPECT_NEAR(Z(), 2, 1e-3);
}

TEST_F(ZRotationTest, AWaitingSpinnerSwitchesItsTriggerOnHalfASecondLater) {
    spin_->isAutoEnable = false;
    pad_->SetActive(true);
    EXPECT_FALSE(collider_->enabled());
    // Twenty frames of 0.02 s make 0.4 s, still short of the half second; six more make 0.52 s,
    // just past it.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FALSE(collider_->enabled());
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(collider_->enabled());
}

TEST_F(ZRotationTest, TouchingACollisionObjectRemovesTheSpinnerAndOtherCollidersDoNot) {
    pad_->SetActive(true);
    engine::GameObject* leaf = world_.CreateObject("Leaf");
    // Both objects start 5 units away on opposite sides, so each contact begins only when the test
    // moves that object onto the pad.
    leaf->transform().SetPosition({5, 0, 0});
    leaf->AddComponent<engine::BoxCollider2D>();
    engine::GameObject* bug = world_.CreateObject("Bug");
    bug->transform().SetPosition({-5, 0, 0});
    bug->AddComponent<engine::BoxCollider2D>();
    bug->AddComponent<FakeCollisionObject>();
    Frame();

    leaf->transform().SetPosition({0, 0, 0});
    Frame();
    EXPECT_TRUE(pad_->activeSelf());
    bug->transform().SetPosition({0, 0, 0});
    Frame();
    EXPECT_FALSE(pad_->activeSelf());
}

}  // namespace
