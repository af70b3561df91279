// Every stage file of the game loads and builds whole from its pieces: the stage with its
// tasks, the camera pair with its culling masks, both views and the one stage ending.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/render/culling_mask.h"
#include "game/flow/Stage.h"
#include "game/flow/StageEnd.h"
#include "game/flow/Task.h"

TEST(StageAssets, EveryStageBuildsWholeFromItsPieces) {
    engine::Screen::SetSize(1080, 1920);
    const std::filesystem::path folder = std::filesystem::path(TIDYVALE_SOURCE_ASSETS) / "stages";
    int stages = 0;
    // The iterator neither filters by extension nor descends, so anything else put in this folder
    // is also loaded as a stage and counted.
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string name = "stages/" + file.path().stem().string();
        SCOPED_TRACE(name);
        // Capturing starts before the load, so errors from both loading and instantiating are
        // charged to this file alone.
        engine::LogCapture log;
        engine::TemplatePtr t = engine::Resources::Load(name);
        ASSERT_TRUE(t) << log.Joined();
        engine::World world;
        engine::GameObject* root = t->Instantiate(world);
        auto* stage = root ? root->GetComponent<Stage>() : nullptr;
        // A failed ASSERT leaves the whole test, not just this pass, so later files go unchecked.
        // It is needed here because the lines below dereference the stage.
        ASSERT_TRUE(stage);
        EXPECT_EQ(root->name(), file.path().stem().string());
        ASSERT_GE(stage->_tasks.size(), 2u);
        for (const auto& task : stage->_tasks) EXPECT_TRUE(task);
        ASSERT_TRUE(stage->_mainCamera && stage->_overlayCamera);
        EXPECT_TRUE(stage->_mainCamera->gameObject().GetComponent<engine::CullingMask>());
        EXPECT_TRUE(stage->_overlayCamera->gameObject().GetComponent<engine::CullingMask>());
        EXPECT_TRUE(stage->MainStepView && stage->ActivityStepView);
        EXPECT_TRUE(root->GetComponentInChildren<StageEnd>(true));
        EXPECT_FALSE(log.ContainsLevel(engine::LogLevel::Error, "")) << log.Joined();
        ++stages;
    }
    // Without this count an empty folder would pass, as the loop would check nothing. Adding or
    // removing a stage file means changing the number.
    EXPECT_EQ(stages, 20);
}
