// Pulling a plant out: a half-second wiggle, then a slide in the screen's plane, then gone.
#include "game/chores/TreeRemoval.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace {

using Quillmoth::Tidyvale::ModernHouseBath::TreeRemoval;
constexpr double kFrame = 1.0 / 60;

struct PullCase {
    engine::Vec3 direction;
    engine::Vec3 end;  // from (1, 2, 0) with the default distance 5
    bool warns;
};

TEST(TreeRemoval, WigglesThenPullsOutInTheScreensPlaneAndGoes) {
    const PullCase cases[] = {
        {{0, 1, 0}, {1, 7, 0}, false},  // the default: straight up
        {{3, 4, 0}, {4, 6, 0}, false},  // any direction, at the full distance
        {{0, 1, 1}, {1, 7, 0}, false},  // the part into the screen is dropped
        {{0, 0, 1}, {1, 2, 0}, true},   // only into the screen: nowhere, and said so
    };
    for (const PullCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        engine::World world;
        engine::GameObject* plant = world.CreateObject("Plant");
        plant->transform().SetPosition({1, 2, 0});
        auto* tree = plant->AddComponent<TreeRemoval>();
        tree->pullOutDirection = c.direction;
        engine::LogCapture log;
        tree->StartAnimation();
        double leanMax = 0;
        for (double t = 0; t < 0.45; t += kFrame) {
            world.Tick(kFrame);
            float z = plant->transform().eulerAngles().z;
            if (z > 180) z -= 360;
            leanMax = std::max(leanMax, double(std::abs(z)));
        }
        EXPECT_GT(leanMax, 10) << "no wiggle";
        EXPECT_LT(leanMax, 13);
        tree->StartAnimation();  // a second start while going is ignored
        for (double t = 0; t < 3.3; t += kFrame) world.Tick(kFrame);
        EXPECT_FALSE(plant->activeSelf());
        EXPECT_FALSE(tree->isAnimating);
        const engine::Vec3 end = plant->transform().position();
        EXPECT_NEAR(end.x, c.end.x, 1e-3f);
        EXPECT_NEAR(end.y, c.end.y, 1e-3f);
        EXPECT_NEAR(end.z, 0, 1e-3f);
        EXPECT_EQ(log.ContainsLevel(engine::LogLevel::Warning, "camera's axis"), c.warns);
    }
}

}  // namespace
