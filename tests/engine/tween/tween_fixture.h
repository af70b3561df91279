#pragma once

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace tween_testing {

// A world whose frames are stepped by hand, so tweens go through the real frame hook. Tweens
// default to Linear here so expected values can be written down; the game's default is
// restored afterwards because the setting is shared by every world.
class TweenTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Tweens::SetDefaultEase(engine::Ease::Linear); }
    void TearDown() override { engine::Tweens::SetDefaultEase(engine::Ease::Unset); }

    void Frames(int count, double dt) {
        for (int i = 0; i < count; ++i) world.Tick(dt);
    }
    engine::Transform& NewTransform(const char* name = "thing") {
        return world.CreateObject(name)->transform();
    }
    void DestroyNow(engine::GameObject* object) {
        world.Destroy(object);
        world.Tick(0);  // destruction runs at the end of the frame
    }

    engine::World world;
};

}  // namespace tween_testing
