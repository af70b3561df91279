// The fireplace relit: the tray settles, the match comes down, the fire catches with a pulse,
// the guard is fitted and the chore ends once.
#include "game/chores/CoalAndFire.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/haptics/haptics.h"
#include "game/items/ItemRemovalUtility.h"

namespace {

constexpr double kFrame = 1.0 / 60;

TEST(CoalAndFire, TheTraySettlesTheMatchLightsTheFireThenTheGuardIsFittedAndTheChoreEndsOnce) {
    engine::World world;
    engine::GameObject* object = world.CreateObject("Fire chore");
    object->SetActive(false);
    auto* chore = object->AddComponent<CoalAndFire>();
    engine::GameObject* tray = world.CreateObject("Tray", &object->transform());
    tray->SetActive(false);
    tray->transform().SetLocalPosition({0, -3, 0});
    // Match and fire are left active, unlike the tray and the guard, so the checks after StartTask
    // show that the chore hides them itself.
    engine::GameObject* match = world.CreateObject("Match", &object->transform());
    match->transform().SetLocalPosition({1.5f, 3, 0});
    engine::GameObject* fire = world.CreateObject("Fire", &object->transform());
    engine::GameObject* guard = world.CreateObject("Guard", &object->transform());
    guard->SetActive(false);
    chore->coalObject = tray;
    chore->fireStroke = match;
    chore->fireObject = fire;
    chore->frame = guard;
    int started = 0, ended = 0;
    chore->onStageStarted.AddListener([&] { ++started; });
    chore->onStageCompleted.AddListener([&] { ++ended; });
    object->SetActive(true);
    auto run = [&](double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world.Tick(kFrame);
    };
    // The pulse count is static and shared by all tests in the program, so it is zeroed before the
    // chore can add to it.
    engine::Haptics::ResetPulseCount();

    chore->StartTask(nullptr);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(tray->activeSelf());
    EXPECT_FALSE(fire->activeSelf());
    EXPECT_FALSE(match->activeSelf());
    EXPECT_TRUE(chore->Hint().busy);

    const float traySettled = ItemRemovalUtility::kPlaceSeconds;
    // Stops 0.1 s after the match appears. The next run adds the match's full time, so it ends the
    // same 0.1 s after the fire has caught.
    run(traySettled + CoalAndFire::kLightDelay + 0.1);
    EXPECT_NEAR(tray->transform().localPosition().y, -3, 1e-3f);
    EXPECT_TRUE(match->activeSelf());
    EXPECT_FALSE(fire->activeSelf());
    run(CoalAndFire::kMatchSeconds);
    EXPECT_FALSE(match->activeSelf());
    EXPECT_TRUE(fire->activeSelf());
    EXPECT_EQ(engine::Haptics::pulseCount(), 1);
    EXPECT_FALSE(guard->activeSelf());

    // The 0.1 s margin carries over, so this ends about 0.15 s after the guard appears.
    run(CoalAndFire::kFrameDelay + 0.05);
    EXPECT_TRUE(guard->activeSelf());
    // With 0.15 s already in hand, taking off 0.2 s stops just short of the end, and the 0.3 s
    // that follow go past it.
    run(traySettled + CoalAndFire::kAfterFrame - 0.2);
    EXPECT_EQ(ended, 0);
    run(0.3);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(chore->isCompleted);
    EXPECT_FALSE(chore->Hint().busy);
    run(3);
    EXPECT_EQ(ended, 1);
}

}  // namespace
