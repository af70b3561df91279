/*
 * Checks the small tween helpers for fades, pops and slides, and the FadeInOut component. A test
 * starts an effect, runs the world in steps of 1/60 second, and compares alpha, scale or position
 * with the value expected at that moment. Since time moves in whole frames, values in mid-tween
 * are compared with a tolerance.
 */
#include "game/base/Extensions.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/flow/FadeInOut.h"

namespace {

using engine::Vec3;

class ExtensionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::GameObject* canvas = world_.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        image_ = world_.CreateObject("Fade", &canvas->transform())->AddComponent<engine::Image>();
        target_ = &world_.CreateObject("Panel")->transform();
    }
    // The time scale is global, so a test that pauses the game would freeze those after it.
    void TearDown() override { engine::Time::SetTimeScale(1); }
    void Run(double seconds) {
        // The small margin keeps rounding from adding a frame: 0.5 seconds is 30 ticks. A partial
        // frame is rounded up, so 0.125 seconds is 8 ticks.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) world_.Tick(1.0 / 60);
    }

    engine::World world_;
    engine::Image* image_ = nullptr;
    engine::Transform* target_ = nullptr;
};

TEST_F(ExtensionsTest, AFadeStartsFromItsOwnEndNotFromTheCurrentAlpha) {
    image_->color = {1, 1, 1, 1};
    // Hidden on purpose: the fade has to switch the object on itself.
    image_->gameObject().SetActive(false);
    bool done = false;
    Extensions::FadeOut(
        image_, [&] { done = true; }, 0.25f);
    EXPECT_TRUE(image_->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(image_->color.a, 0);  // snapped to transparent first
    Run(0.125);
    EXPECT_NEAR(image_->color.a, 0.5f, 0.05f);  // linear
    Run(0.15);
    EXPECT_FLOAT_EQ(image_->color.a, 1);
    EXPECT_TRUE(done);

    Extensions::FadeIn(image_, nullptr, 0.25f);  // no callback is fine
    EXPECT_FLOAT_EQ(image_->color.a, 1);
    Run(0.3);
    EXPECT_FLOAT_EQ(image_->color.a, 0);
}

TEST_F(ExtensionsTest, PopOutRunsWhilePausedAndPopInWaits) {
    engine::Time::SetTimeScale(0);
    target_->SetLocalScale({0, 0, 0});
    Extensions::PopIn(target_);
    // With time scale 0 the pop-in makes no progress, however many frames pass.
    Run(0.6);
    EXPECT_EQ(target_->localScale(), (Vec3{0, 0, 0}));

    engine::Transform* other = &world_.CreateObject("Card")->transform();
    bool out = false;
    Extensions::PopOut(other, [&] { out = true; });
    // The same pause does not hold up PopOut, which finishes and calls back.
    Run(0.3);
    EXPECT_TRUE(out);
    EXPECT_EQ(other->localScale(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(other->gameObject().activeSelf());  // hiding it is the caller's business
}

TEST_F(ExtensionsTest, PoppingLoopCalledTwiceStacksOnTheScaleOfThatMoment) {
    target_->SetLocalScale({2, 2, 2});
    Extensions::PoppingLoop(target_);
    Run(0.5);  // the first loop is at its top, 1.1 x 2
    EXPECT_NEAR(target_->localScale().x, 2.2f, 0.01f);
    Extensions::PoppingLoop(target_);  // the second loop aims at 1.1 x this scale
    float highest = 0;
    // One second of frames, keeping the peak: 1.1 x 2.2 = 2.42, against 2.2 for the first loop
    // alone.
    for (int i = 0; i < 60; ++i) {
        world_.Tick(1.0 / 60);
        highest = std::max(highest, target_->localScale().x);
    }
    EXPECT_NEAR(highest, 2.42f, 0.02f);
}

TEST_F(ExtensionsTest, PlaceOnPositionComesInFromTheLeft) {
    target_->SetLocalPosition({1, 2, 0});
    Extensions::PlaceOnPosition(target_);
    // The move starts at once from 3 units to the left: 1 - 3 = -2, with y and z unchanged.
    EXPECT_EQ(target_->localPosition(), (Vec3{-2, 2, 0}));
    Run(0.55);
    EXPECT_EQ(target_->localPosition(), (Vec3{1, 2, 0}));
}

TEST_F(ExtensionsTest, FadeInOutPulsesWhileActiveAndStopsWhenHidden) {
    engine::GameObject* hint = world_.CreateObject("Hint");
    auto* sprite = hint->AddComponent<engine::SpriteRenderer>();
    hint->AddComponent<FadeInOut>();
    Run(0.5);
    EXPECT_NEAR(sprite->color.a, 0.5f, 0.02f);
    Run(0.5);
    EXPECT_NEAR(sprite->color.a, 1.0f, 0.02f);
    hint->SetActive(false);
    // Hiding freezes the alpha where it is; it is not put back to 1.
    const float left = sprite->color.a;
    Run(0.3);
    EXPECT_FLOAT_EQ(sprite->color.a, left);
}

}  // namespace
