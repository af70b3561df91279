// The real game across a stage switch, looked at every 0.05 s as screenshots would see it: the
// finished stage stays on screen until the white fade covers it and the next one is there
// before the fade lifts, so no frame is dark.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/runner.h"
#include "engine/core/application.h"
#include "engine/core/object.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/render_target.h"
#include "game/base/PrefsKeys.h"
#include "game/flow/Level.h"
#include "game/flow/LevelController.h"
#include "game/flow/Stage.h"

namespace app {
namespace {

// The share of the frame that is close to black.
double DarkShare(engine::RenderTarget& target) {
    engine::SurfacePtr pixels = target.ReadPixels();
    if (!pixels) return -1;
    SDL_Surface* s = pixels.get();
    SDL_LockSurface(s);
    long dark = 0, seen = 0;
    for (int y = 0; y < s->h; y += 2) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; x += 2) {
            Uint32 value = 0;
            std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(value, s->format, &r, &g, &b);
            dark += (r * 299 + g * 587 + b * 114) / 1000 < 60;
            ++seen;
        }
    }
    SDL_UnlockSurface(s);
    return seen ? static_cast<double>(dark) / seen : -1;
}

Stage* LiveStage(engine::World& world) {
    for (LevelController* controller : world.FindObjectsOfType<LevelController>())
        if (Level* level = controller->CurrentLevel()) return level->_currentStage.Get();
    return nullptr;
}

TEST(StageSwitch, NoFrameIsDarkFromTheStagesEndingToTheNextStage) {
    const engine::DeviceProfile saved = engine::Device::Profile();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tidyvale-switch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "player");
    {
        // A player at the window stage: a real chore, then the ending and the switch.
        auto prefs = engine::PrefsStore::Open(dir / "player" / "prefs.db");
        prefs->SetInt(PrefsKeys::LevelIndex, 0);
        prefs->SetInt(PrefsKeys::LevelStage, 8);
    }
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.scene = "2";
    o.device = "216x384";
    o.drawEveryFrame = true;
    o.dataDir = (dir / "player").string();
    {
        Runner runner(o);
        ASSERT_TRUE(runner.Setup());
        engine::RenderTarget* target = runner.frontEnd().target();
        ASSERT_NE(target, nullptr);
        engine::ObjectId first{};
        double nextLook = 0, switchedAt = -1, time = 0;
        int looks = 0;
        bool finishedSeen = false;
        for (int frame = 0; frame < 90 * 60 && (switchedAt < 0 || time < switchedAt + 2); ++frame) {
            runner.Frame();
            time = runner.world().clock().unscaledTime;
            Stage* stage = LiveStage(runner.world());
            if (stage && !first) first = stage->Id();
            if (stage && stage->AllTasksDone()) finishedSeen = true;
            if (stage && first && stage->Id() != first && switchedAt < 0) switchedAt = time;
            if (!finishedSeen || time + 1e-9 < nextLook) continue;
            nextLook = time + 0.05;
            ++looks;
            const double dark = DarkShare(*target);
            ASSERT_GE(dark, 0);
            ASSERT_LT(dark, 0.5) << "a dark frame at " << time << " s";
        }
        EXPECT_GT(switchedAt, 0) << "the next stage never started";
        EXPECT_GT(looks, 40);
    }
    engine::Application::ResetQuit();
    engine::Device::SetProfile(saved);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app
