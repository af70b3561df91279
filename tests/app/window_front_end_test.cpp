#include "app/window_front_end.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/camera/camera.h"
#include "engine/render/renderer.h"
#include "tests/app/desktop_events.h"

namespace app {
namespace {

// The real window code on SDL's dummy video driver: events are pushed into SDL's queue as
// the desktop would send them.
class WindowFrontEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (!window_.Open()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
        input_ = &world_.Service<engine::InputSystem>();
    }

    void Mouse(Uint32 type, int x, int y) { testing_desktop::PushMouse(type, x, y); }
    bool Pump() {
        const bool open = window_.PumpEvents(*input_);
        input_->BeginFrame();
        return open;
    }

    engine::World world_;
    WindowFrontEnd window_;
    engine::InputSystem* input_ = nullptr;
};

TEST_F(WindowFrontEndTest, TheMouseIsThePointerInGamePixelsThroughTheLetterbox) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.window(), &w, &h);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);

    Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);  // the middle of a half-size window
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(input_->down());
    EXPECT_FLOAT_EQ(input_->position().x, 541);
    EXPECT_FLOAT_EQ(input_->position().y, 959);

    // Widened, the game keeps its height and sits in the middle with bars on both sides.
    SDL_SetWindowSize(window_.window(), 1000, 960);
    Mouse(SDL_MOUSEMOTION, 230, 0);  // the game's top left corner
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(input_->held());
    EXPECT_NEAR(input_->position().x, 1, 1e-3);
    EXPECT_NEAR(input_->position().y, 1919, 1e-3);

    Mouse(SDL_MOUSEBUTTONUP, 990, 100);  // released over the bar: on the game's edge
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(input_->up());
    EXPECT_FLOAT_EQ(input_->position().x, 1080);

    Mouse(SDL_MOUSEBUTTONDOWN, 50, 400);  // a press on a bar is not on the screen
    ASSERT_TRUE(Pump());
    EXPECT_FALSE(input_->down());
    EXPECT_FALSE(input_->pressed());
}

TEST_F(WindowFrontEndTest, ClosingTheWindowEndsTheRun) {
    ASSERT_TRUE(Pump());
    testing_desktop::Push(SDL_QUIT);
    EXPECT_FALSE(Pump());
}

TEST_F(WindowFrontEndTest, FramesAreDrawnAtTheGameSizeAndReadBackForScreenshots) {
    engine::GameObject* go = world_.CreateObject("Main Camera");
    go->transform().SetLocalPosition({0, 0, -10});
    go->AddComponent<engine::Camera>()->backgroundColor = {1, 0.5f, 0, 1};
    world_.Service<engine::Renderer>().SetTarget(window_.target());
    world_.Tick(1.0 / 60);
    engine::SurfacePtr frame = window_.ReadPixels();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->w, 1080);
    EXPECT_EQ(frame->h, 1920);
    const auto* px = static_cast<const uint8_t*>(frame->pixels) + 700 * frame->pitch + 300 * 4;
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 128);
    EXPECT_EQ(px[2], 0);
    window_.Present();
}

}  // namespace
}  // namespace app
