// A flickering picture wavers about the scale set in the scene, within its amounts, and is
// put back at that scale when it goes off.
#include "game/presentation/ScaleFlicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace {

TEST(ScaleFlicker, WaversWithinItsAmountsAboutTheSceneScaleAndRestoresIt) {
    engine::World world;
    engine::GameObject* jet = world.CreateObject("Jet");
    jet->SetActive(false);
    jet->transform().SetLocalScale({1, 1.5f, 1});
    auto* flicker = jet->AddComponent<ScaleFlicker>();
    flicker->amount = {0.1f, 0.2f};
    jet->SetActive(true);
    float lowY = 10, highY = 0;
    for (int i = 0; i < 120; ++i) {
        world.Tick(1.0 / 60);
        const engine::Vec3 s = jet->transform().localScale();
        ASSERT_LE(std::fabs(s.x - 1), 0.1f + 1e-4f);
        ASSERT_LE(std::fabs(s.y - 1.5f), 0.3f + 1e-4f);
        lowY = std::min(lowY, s.y);
        highY = std::max(highY, s.y);
    }
    EXPECT_GT(highY - lowY, 0.2f) << "it hardly moved";
    jet->SetActive(false);
    EXPECT_FLOAT_EQ(jet->transform().localScale().y, 1.5f);
}

}  // namespace
