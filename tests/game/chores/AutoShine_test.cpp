// The sink's drain swap: a tap lifts the old drain up and away as it fades, the new one swings
// in and settles, and the chore is done 1.25 s after the new drain set off; a second tap
// changes nothing.
#include "game/chores/AutoShine.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "tests/game/items/items_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

const Vec3 kDrain{1, -2, 0};

class DrainTest : public items_testing::ItemsTest {};

TEST_F(DrainTest, TheOldDrainLiftsOutFadingAndTheNewOneSettlesInItsPlace) {
    GameObject* object = world.CreateObject("Drain swap");
    object->SetActive(false);
    auto* chore = object->AddComponent<AutoShine>();
    GameObject* old = world.CreateObject("Old drain");
    old->transform().SetLocalPosition(kDrain);
    auto* oldSprite = old->AddComponent<engine::SpriteRenderer>();
    oldSprite->sortingLayerName = "Background";
    GameObject* fresh = world.CreateObject("New drain");
    fresh->transform().SetLocalPosition(kDrain);
    fresh->AddComponent<engine::SpriteRenderer>();
    fresh->SetActive(false);
    chore->sinkHole = old;
    chore->newSinkHole = fresh;
    chore->bumperSfx = MakeSpeaker();
    chore->itemOut = itemOut;
    chore->tapPlace = itemIn;
    int done = 0;
    chore->onStageCompleted.AddListener([&] { ++done; });
    object->SetActive(true);
    chore->StartTask(nullptr);
    EXPECT_EQ(oldSprite->sortingLayerName, "Default") << "drawn over the basin";
    EXPECT_EQ(chore->Hint().kind, Task::PlayHint::Kind::TapWorld);

    chore->RemoveScratch(old);
    chore->RemoveScratch(old);  // a second tap changes nothing
    Run(1.0 + kFrame);
    EXPECT_NEAR((old->transform().localPosition() - (kDrain + Vec3{0, 1.5f, 0})).Length(), 0, 0.05f)
        << "lifted 1.5 units in the first second";
    EXPECT_GT(oldSprite->color.a, 0.9f) << "the fade starts at one second";
    Run(0.5);
    EXPECT_LT(old->transform().localPosition().x, kDrain.x - 5) << "and off to the left";
    EXPECT_LT(oldSprite->color.a, 0.2f);
    Run(0.1);
    EXPECT_FALSE(old->activeSelf());
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_GT(fresh->transform().localPosition().x, kDrain.x) << "the new one comes from the right";
    EXPECT_EQ(done, 0);
    Run(1.2);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR((fresh->transform().localPosition() - kDrain).Length(), 0, 1e-3f);
    EXPECT_NEAR((chore->finalPos - (kDrain + Vec3{10, 0, 0})).Length(), 0, 1e-4f);
    Run(2);
    EXPECT_EQ(done, 1) << "done once";
}

}  // namespace
