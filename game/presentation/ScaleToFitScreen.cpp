/*
 * Waits one frame after each activation, then sets the object's scale, either to a fixed 2 or to
 * the result of FitScale. Without a renderer, a sprite or a main camera the scale stays as it was.
 */
#include "game/presentation/ScaleToFitScreen.h"

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/render/sprite_renderer.h"

engine::Vec3 ScaleToFitScreen::FitScale(float orthographicSize, engine::Vec2 screenPixels,
                                        engine::Vec2 spriteSize) {
    // The orthographic size is half the view's height. Size 5 on 1920 by 1080 pixels sees 17.78 by
    // 10 units, so a 4 by 5 sprite gets a scale of 4.44 by 2.
    const float worldHeight = 2 * orthographicSize;
    const float worldWidth = worldHeight * screenPixels.x / screenPixels.y;
    return {worldWidth / spriteSize.x, worldHeight / spriteSize.y, 1};
}

void ScaleToFitScreen::OnEnable() {
    StartRoutine(FitNextFrame());
}

engine::Routine ScaleToFitScreen::FitNextFrame() {
    co_await engine::NextFrame{};
    if (!isScaleSet) {
        transform().SetLocalScale({2, 2, 2});
        co_return;
    }
    auto* renderer = gameObject().GetComponent<engine::SpriteRenderer>();
    engine::Camera* camera = engine::Camera::main();
    if (!renderer || !renderer->sprite || !camera) co_return;
    const engine::Vec2 screen{static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height())};
    // FitScale works in world units while this is a local scale, so the fit is exact under
    // unscaled parents.
    transform().SetLocalScale(FitScale(camera->orthographicSize, screen, renderer->sprite->size()));
}

void ScaleToFitScreen::Bind(engine::ClassBuilder<ScaleToFitScreen>& c) {
    c.Field("isScaleSet", &ScaleToFitScreen::isScaleSet);
}

ENGINE_REGISTER(ScaleToFitScreen)
