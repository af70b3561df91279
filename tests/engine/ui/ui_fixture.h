#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace ui_testing {

using namespace engine;

// A world with one screen size for the test, put back afterwards.
class UiTest : public ::testing::Test {
  protected:
    UiTest() : saved_(Device::Profile()) { Screen::SetSize(1080, 1920); }
    ~UiTest() override { Device::SetProfile(saved_); }

    Canvas* MakeCanvas(const std::string& name = "Canvas") {
        return world.CreateObject(name)->AddComponent<Canvas>();
    }
    // An element with anchors, pivot, anchored position and size, under parent.
    RectTransform* MakeElement(const std::string& name, Component* parent, Vec2 anchorMin,
                               Vec2 anchorMax, Vec2 position, Vec2 size,
                               Vec2 pivot = {0.5f, 0.5f}) {
        GameObject* go = world.CreateObject(name, &parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return rt;
    }
    void Frame(double dt = 1.0 / 60) { world.Tick(dt); }
    InputSystem& input() { return world.Service<InputSystem>(); }

    World world;

  private:
    DeviceProfile saved_;
};

// A software renderer on an RGBA surface the size of the screen, so a test reads back what
// a canvas drew. Pixels are read with y up from the bottom, like screen points.
class Offscreen {
  public:
    Offscreen(int width, int height) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    ~Offscreen() {
        Texture::ForgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    void Draw(ScreenDrawable& drawable) {
        Mat4 flip;  // screen pixels, y up, to surface pixels, y down
        flip.m[1][1] = -1;
        flip.m[3][1] = static_cast<float>(surface_->h);
        DrawContext context(renderer_, flip, nullptr);
        drawable.DrawScreen(context);
    }
    Color32 At(int x, int y) const {
        const int row = surface_->h - 1 - y;
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) + row * surface_->pitch;
        return {p[x * 4], p[x * 4 + 1], p[x * 4 + 2], p[x * 4 + 3]};
    }
    bool Lit(int x, int y) const {
        const Color32 c = At(x, y);
        return c.r + c.g + c.b > 0;
    }
    SDL_Surface* surface() const { return surface_; }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace ui_testing
