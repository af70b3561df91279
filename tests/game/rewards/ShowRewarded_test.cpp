// One offer of looks through the real HUD rewards panel.
#include "game/rewards/ShowRewarded.h"

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/hud/RewardExtension.h"
#include "game/hud/RewardInfo.h"
#include "game/looks/UpdatedSprites.h"
#include "tests/game/rewards/rewards_rig.h"

namespace {

using rewards_test::RewardsRig;

// Drives one offer through the HUD's rewards panel: its buttons come up, a press puts the look on
// the part and stores its number, and a skip raises onSkip. OfferTest gives the offer one sprite
// for each button, in the same order, and counts both outcomes. Ad-backed buttons go through the
// rig's ads, where the look is granted on Earn and not on the press. The level index set in a test
// picks the key its choice is stored under.
const char* const kLooks[] = {"art/icons/icon_water", "art/icons/icon_paint",
                              "art/icons/icon_glass", "art/icons/icon_trash"};

class OfferTest : public RewardsRig {
  protected:
    // An offer of `count` looks for the fountain: button 0 free, the others ad-backed.
    ShowRewarded* MakeOffer(int count) {
        auto* object = world.CreateObject("FountainOffer");
        offer = object->AddComponent<ShowRewarded>();
        offer->_spritesType = SpritesType::fountain;
        part = world.CreateObject("Fountain")->AddComponent<engine::SpriteRenderer>();
        // Starts with a sprite that is not among the looks, so a granted look is a visible change.
        part->sprite = engine::Sprite::Load("art/icons/icon_card");
        offer->_spriteRenderers.push_back(part);
        for (int i = 0; i < count; ++i) {
            auto* button =
                RewardExtension::Create(*object, engine::Sprite::Load(kLooks[i]), i > 0, true);
            button->createdAtRunTime = false;
            // Button 0 alone carries the event names, yet the tests expect them for button 2 and
            // for skip too: they serve the whole offer.
            if (i == 0)
                button->RewardExtensionForStrings("L1_fountainRew_Show", "L1_fountainRew_Click",
                                                  "L1_fountainRew_Grant", "L1_fountainRew_Skip");
            offer->_rewardExtensions.items.push_back(button);
            offer->_sprites.push_back({engine::Sprite::Load(kLooks[i])});
        }
        offer->onRewarded.AddListener([this] { ++rewarded; });
        offer->onSkip.AddListener([this] { ++skipped; });
        return offer;
    }
    RewardInfo* Button(int i) { return hud->rewardsInfo[i].Get(); }
    float SkipY() {
        return hud->skipButton->gameObject()
            .GetComponent<engine::RectTransform>()
            ->anchoredPosition.y;
    }

    // These point at the latest offer and its part, while the two counters run on over all offers
    // a test makes.
    ShowRewarded* offer = nullptr;
    engine::SpriteRenderer* part = nullptr;
    int rewarded = 0, skipped = 0;
};

TEST_F(OfferTest, ChoosingAButtonShowsItsLookStoresIndexPlusOneAndRewardsTwoSecondsLater) {
    PlayerPrefsManager::SetLevelIndex(0);
    MakeOffer(3)->showRewardedWithDelay(0.5f);
    Run(0.6);
    ASSERT_EQ(ButtonsShown(), 3);
    EXPECT_TRUE(Sent("L1_fountainRew_Show"));

    Button(0)->Press();  // free
    EXPECT_EQ(ButtonsShown(), 0);
    EXPECT_EQ(part->sprite, engine::Sprite::Load(kLooks[0]));
    // Button 0 stores 1, not 0, because entry 0 in a part's list of looks is its plain restored
    // one.
    EXPECT_EQ(UpdatedSprites::StoredAsset(SpritesType::fountain, 0), 1);
    // 1.9 and then 0.2 seconds close in on the two-second delay from both sides.
    Run(1.9);
    EXPECT_EQ(rewarded, 0);
    Run(0.2);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(ads.shown, 0) << "a free look needs no ad";
}

TEST_F(OfferTest, AnAdBackedLookIsGrantedOnlyWhenTheAdGivesItsReward) {
    PlayerPrefsManager::SetLevelIndex(2);
    MakeOffer(3)->ShowOffer();
    Run(0.6);

    // With no ad ready the press must change nothing, so that the player can still choose or skip.
    ads.ready = false;
    Button(2)->Press();
    EXPECT_EQ(ButtonsShown(), 3) << "no ad ready: the panel stays";

    ads.ready = true;
    Button(2)->Press();
    // This press must neither open a second ad nor change the pending choice: one ad is shown, and
    // the grant below stores 3 for button 2, not 2 for button 1.
    Button(1)->Press();  // while the ad is on screen
    EXPECT_EQ(ads.shown, 1);
    EXPECT_TRUE(Sent("L1_fountainRew_Click"));
    // The choice is not stored before the reward, so an ad that gives none leaves the part as it
    // was.
    EXPECT_FALSE(UpdatedSprites::StoredAsset(SpritesType::fountain, 2).has_value());

    ads.Earn();
    EXPECT_TRUE(Sent("L1_fountainRew_Grant"));
    EXPECT_FALSE(ads.displaying);
    EXPECT_EQ(UpdatedSprites::StoredAsset(SpritesType::fountain, 2), 3);
    EXPECT_EQ(part->sprite, engine::Sprite::Load(kLooks[2]));
}

TEST_F(OfferTest, SkipRaisesAtOnceAndAsksForAnInterstitialAfterTheDelay) {
    MakeOffer(2);
    offer->delayTime = 0.5f;
    offer->ShowOffer();
    Run(0.6);
    hud->skipButton->onClick.Invoke();
    // Checked before any time passes: delayTime holds back the interstitial, not the event.
    EXPECT_EQ(skipped, 1);
    EXPECT_TRUE(Sent("L1_fountainRew_Skip"));
    EXPECT_EQ(ButtonsShown(), 0);
    EXPECT_FALSE(hud->skipButton->gameObject().activeSelf());
    // With a delay of 0.5 there is nothing after 0.4 seconds and one request by 0.6.
    Run(0.4);
    EXPECT_EQ(interstitials, 0);
    Run(0.2);
    EXPECT_EQ(interstitials, 1);
}

TEST_F(OfferTest, FourButtonsMoveSkipDownAndPadTheGrid) {
    struct Case {
        int buttons;
        float skipY, padding;
    };
    // Four buttons come first, so the later rows also show that skip moves back from 730 to 485
    // and the padding from 300 to 0.
    for (const Case c : {Case{4, 730, 300}, Case{3, 485, 0}, Case{1, 485, 0}}) {
        MakeOffer(c.buttons)->ShowOffer();
        EXPECT_EQ(ButtonsShown(), c.buttons);
        EXPECT_FLOAT_EQ(SkipY(), c.skipY) << c.buttons << " buttons";
        EXPECT_FLOAT_EQ(hud->gridLayoutGroup->padding.bottom, c.padding) << c.buttons << " buttons";
        // Clears the panel, so the next row counts its own buttons alone.
        hud->HideAllRewardedButton();
    }
}

TEST_F(OfferTest, AReplayFromTheCleanListKeepsTheLookChosenBefore) {
    PlayerPrefsManager::SetLevelIndex(0);
    UpdatedSprites::UpdateAsset(SpritesType::fountain, 0, 3);  // paid for with an ad earlier
    PlayerPrefsManager::SetIsCleanListActive(true);
    MakeOffer(3)->ShowOffer();
    // Showing and skipping the offer during a replay must leave the stored 3 alone. A press, as
    // below, does replace it.
    hud->skipButton->onClick.Invoke();
    EXPECT_EQ(UpdatedSprites::StoredAsset(SpritesType::fountain, 0), 3);

    offer->ShowOffer();
    Button(0)->Press();  // a new choice replaces it
    EXPECT_EQ(UpdatedSprites::StoredAsset(SpritesType::fountain, 0), 1);
}

TEST_F(OfferTest, AnOfferWithoutButtonsIsSkippedWithALogLineInsteadOfShowingNothing) {
    MakeOffer(0);
    engine::LogCapture log;
    offer->ShowOffer();
    EXPECT_TRUE(log.Contains("has 0 buttons"));
    // The offer raises onSkip itself, with no press. A level end that listens to it, as MakeEnd
    // sets up, then moves on to its next step.
    EXPECT_EQ(skipped, 1) << "the level must not wait for an offer that never shows";
}

}  // namespace
