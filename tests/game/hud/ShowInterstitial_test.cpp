/*
 * Switches on an object carrying a ShowInterstitial trigger and checks the frame that follows.
 * Both tests first wait until an interstitial is available, so a missing ad cannot be why none
 * shows. The trigger's event is raised once whether or not the ad appears.
 */
#include "game/hud/ShowInterstitial.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/game/ads/AdsTestRig.h"

namespace {

using ads_testing::AdsRig;

TEST_F(AdsRig, AnImmediateTriggerAsksForTheAdRaisesItsEventAndReportsIt) {
    Start();
    manager->SetUpAdDelay(0);
    ASSERT_TRUE(RunUntilTrue([&] { return maxController->IsInterstitialAvailable(); }));
    Run(1);

    auto* object = world().CreateObject("Trigger");
    // The object stays off while the component is added and filled in, so the trigger first
    // becomes active with its flag, event name and listener in place.
    object->SetActive(false);
    auto* trigger = object->AddComponent<ShowInterstitial>();
    trigger->showInterstitial = true;
    trigger->eventPassString = "L1_Gate_Int";
    int raised = 0;
    trigger->onShowInterstitial.AddListener([&] { ++raised; });
    object->SetActive(true);
    Frame();

    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(max->testAds().Showing());
    EXPECT_NE(std::find(firebaseEvents.begin(), firebaseEvents.end(), "L1_Gate_Int"),
              firebaseEvents.end());
}

TEST_F(AdsRig, APacedTriggerStillRaisesItsEventWithoutAnAd) {
    Start();
    ASSERT_TRUE(RunUntilTrue([&] { return maxController->IsInterstitialAvailable(); }));
    // The delay is not set to 0 here as in the test above, so a timer stamped with the current
    // time holds the ad back.
    AdsManager::adTimer = engine::Time::time();  // an ad just closed

    auto* object = world().CreateObject("Trigger");
    object->SetActive(false);
    auto* trigger = object->AddComponent<ShowInterstitial>();
    trigger->showInterstitial = true;
    int raised = 0;
    trigger->onShowInterstitial.AddListener([&] { ++raised; });
    object->SetActive(true);
    Frame();

    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(max->testAds().Showing());
}

}  // namespace
