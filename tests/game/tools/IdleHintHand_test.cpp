// The idle hint hand plays the running task's hint after five seconds without a touch: a tap
// with its ring, a sweep along a rub; a touch or a busy chore hides it.
#include "game/tools/IdleHintHand.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::Vec3;

constexpr double kFrame = 1.0 / 60;

// A task whose hint the test sets.
class HintedTask : public Task {
  public:
    PlayHint hint;
    PlayHint Hint() const override { return hint; }
};

class IdleHintHandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        engine::GameObject* cameraObject = world_.CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition({0, 0, -10});
        cameraObject->AddComponent<engine::Camera>()->orthographicSize = 5;
        task_ = world_.CreateObject("Chore")->AddComponent<HintedTask>();

        engine::GameObject* holder = world_.CreateObject("Hint");
        holder->SetActive(false);
        hand_ = Sprite("Hand", holder);
        ring_ = Sprite("Ring", holder);
        idle_ = holder->AddComponent<IdleHintHand>();
        idle_->hand = hand_;
        idle_->ring = ring_;
        idle_->task = task_;
        holder->SetActive(true);
    }
    engine::GameObject* Sprite(const char* name, engine::GameObject* parent) {
        engine::GameObject* object = world_.CreateObject(name, &parent->transform());
        object->SetActive(false);
        object->AddComponent<engine::SpriteRenderer>()->sprite = engine::Sprite::Create(
            std::make_shared<engine::Texture>(20, 26, engine::Color32{255, 220, 180, 255}),
            {0.4f, 0.95f}, 10);
        return object;
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world_.Tick(kFrame);
    }
    Vec3 HandAt() const { return hand_->transform().position(); }

    engine::World world_;
    HintedTask* task_ = nullptr;
    engine::GameObject *hand_ = nullptr, *ring_ = nullptr;
    IdleHintHand* idle_ = nullptr;
};

TEST_F(IdleHintHandTest, AfterFiveIdleSecondsTheHandTapsWhereTheTaskWantsATapWithItsRing) {
    task_->hint = Task::PlayHint::Tap({1, 2, 0}, "tap the coal");
    Run(4.9);
    EXPECT_FALSE(hand_->activeSelf());
    Run(0.2 + 0.35);  // shown, and in on the spot
    ASSERT_TRUE(hand_->activeSelf());
    EXPECT_NEAR(HandAt().x, 1, 1e-3f);
    EXPECT_NEAR(HandAt().y, 2, 1e-3f);
    EXPECT_TRUE(ring_->activeSelf());
    EXPECT_NEAR(ring_->transform().position().x, 1, 1e-3f);
    // A tenth of the view high, at any framing.
    const float height = hand_->GetComponent<engine::SpriteRenderer>()->bounds().max.y -
                         hand_->GetComponent<engine::SpriteRenderer>()->bounds().min.y;
    EXPECT_NEAR(height, 1.0f, 0.01f);

    world_.Service<engine::InputSystem>().Press({540, 960});
    Run(kFrame);
    EXPECT_FALSE(hand_->activeSelf()) << "a touch hides the hand";
    EXPECT_FALSE(ring_->activeSelf());
    world_.Service<engine::InputSystem>().Release({540, 960});
    Run(4.5);
    EXPECT_FALSE(hand_->activeSelf()) << "the idle count starts again after a touch";
}

TEST_F(IdleHintHandTest, ARubIsSweptAlongItsPathAndABusyChoreShowsNothing) {
    task_->hint = Task::PlayHint::Stroke({{-2, 0, 0}, {2, 0, 0}}, 0.2f, "rub the mud");
    Run(5.0 + 0.35 + 0.02);
    ASSERT_TRUE(hand_->activeSelf());
    EXPECT_NEAR(HandAt().x, -2, 0.2f);
    EXPECT_FALSE(ring_->activeSelf()) << "a sweep has no ring";
    Run(0.4);  // 4 units at 5 a second: halfway is 0.4 s in
    EXPECT_NEAR(HandAt().x, 0, 0.2f);
    EXPECT_NEAR(HandAt().y, 0, 1e-3f);

    task_->hint = {};
    task_->hint.busy = true;
    Run(2.0);  // the next cycle finds the chore busy
    EXPECT_FALSE(hand_->activeSelf());
}

}  // namespace
