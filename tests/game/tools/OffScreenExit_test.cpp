// A finished tool leaves the screen wherever it stood.
#include "game/tools/OffScreenExit.h"

#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/render/sprite_renderer.h"

namespace {

TEST(OffScreenExit, ToolsNearTheMiddleLeaveTheViewToTheSideTheyStandOn) {
    engine::Screen::SetSize(1080, 1920);
    engine::World world;
    engine::GameObject* cam = world.CreateObject("Main Camera");
    cam->transform().SetPosition({1, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 6;
    engine::GameObject* tool = world.CreateObject("Bottle");
    auto* picture = tool->AddComponent<engine::SpriteRenderer>();
    picture->sprite = engine::Sprite::Create(std::make_shared<engine::Texture>(64, 64),
                                             {0.5f, 0.5f}, 32);  // 2 units wide

    struct Case {
        float x;
        bool right;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{1.5f, true}, Case{-2, false}}) {
        SCOPED_TRACE(c.x);
        tool->transform().SetPosition({c.x, 2, 0});
        const float exitX = OffScreenExitX(tool->transform(), camera);
        // Its whole picture past the edge of the view.
        const float visibleEdge = 1 + (c.right ? 1 : -1) * camera->halfWidth();
        if (c.right)
            EXPECT_GT(exitX - 1, visibleEdge);
        else
            EXPECT_LT(exitX + 1, visibleEdge);
        // Ten times its X would have left a tool at 0 or 1.5 on screen.
        EXPECT_EQ(OffScreenExitPoint(tool->transform(), camera).y, 2);
    }
    EXPECT_EQ(OffScreenExitX(tool->transform(), nullptr), -32);
}

}  // namespace
