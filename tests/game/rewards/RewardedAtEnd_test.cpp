// The end of each level: offers, confetti, the continue button and the next level stored.
#include "game/rewards/RewardedAtEnd.h"

#include "engine/ui/button.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/hud/CleanListInfo.h"
#include "game/hud/RewardExtension.h"
#include "game/hud/RewardInfo.h"
#include "game/rewards/ShowRewarded.h"
#include "tests/game/rewards/rewards_rig.h"

namespace {

using rewards_test::RewardsRig;
namespace LivingRoom = Quillmoth::Tidyvale::LivingRoom;
namespace ModernHouseBath = Quillmoth::Tidyvale::ModernHouseBath;

// Plays the end of a level on the rewards rig: the offers in turn, then confetti and an
// interstitial, then the continue button, and at last the next level and stage 0 in the prefs.
// MakeEnd ties the offers to the end by having their onRewarded and onSkip call ShowNextReward.
// Tests let time pass with Run, whose sums follow the delays of the sequence. The levels lead on
// in a ring: 0 to 1, 1 to 2 and 2 back to 0.
class LevelEndTest : public RewardsRig {
  public:
    template <typename End>
    End* MakeEnd(int offers) {
        auto* object = world.CreateObject("LevelEnd");
        // Switched off while it is being filled, so the end becomes active with its offers and
        // confetti in place.
        object->SetActive(false);
        End* end = object->template AddComponent<End>();
        confetti = world.CreateObject("Confetti");
        confetti->SetActive(false);
        end->confettiParticles = confetti;
        for (int i = 0; i < offers; ++i) {
            auto* offerObject = world.CreateObject("Offer" + std::to_string(i));
            auto* offer = offerObject->AddComponent<ShowRewarded>();
            // Keeps a skipped offer from asking for an interstitial of its own, so the one counted
            // later comes from the end itself.
            offer->intAfterSkip = false;
            auto* button = RewardExtension::Create(
                *offerObject, engine::Sprite::Load("art/icons/icon_paint"), false, true);
            offer->_rewardExtensions.items.push_back(button);
            offer->_sprites.push_back({engine::Sprite::Load("art/icons/icon_paint")});
            // Both outcomes lead on, so the sequence continues whether the player takes a look or
            // skips.
            offer->onRewarded.AddListener([end] { end->ShowNextReward(); });
            offer->onSkip.AddListener([end] { end->ShowNextReward(); });
            end->reward.push_back(offer);
        }
        object->SetActive(true);
        return end;
    }

  protected:
    void PlaysToTheNextLevel(RewardedAtEnd* end, int next);
    bool ContinueShown() { return hud->contButton->gameObject().activeSelf(); }
    void Skip() { hud->skipButton->onClick.Invoke(); }

    engine::GameObject* confetti = nullptr;
};

// Offer skipped, confetti and the covered interstitial, the continue button, then nobody
// presses: the level ends by itself, once.
void LevelEndTest::PlaysToTheNextLevel(RewardedAtEnd* end, int next) {
    // Stage 11 and an active clean list are set so that finding 0 and false afterwards proves the
    // end reset them.
    PlayerPrefsManager::SetLevelStage(11);
    PlayerPrefsManager::SetIsCleanListActive(true);
    end->StartTask(nullptr);
    Run(1.1);
    ASSERT_EQ(ButtonsShown(), 1);
    Skip();
    Run(1.1);
    EXPECT_TRUE(confetti->activeSelf());
    EXPECT_EQ(interstitialsWithCover, 1);
    Run(2 + 1 + 0.3);
    ASSERT_TRUE(ContinueShown());
    EXPECT_FALSE(end->continued());
    // Nobody presses the button: the level must continue by itself within these five seconds, and
    // the check above shows it had not done so yet.
    Run(5.1);
    EXPECT_TRUE(end->continued());
    EXPECT_EQ(PlayerPrefsManager::LevelIndex(), next);
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 0);
    EXPECT_FALSE(PlayerPrefsManager::IsCleanListActive());
    EXPECT_FALSE(ContinueShown());

    // 7 is a marker that no level end stores. If the late press or the event ended the level
    // again, it would be overwritten.
    PlayerPrefsManager::SetLevelIndex(7);
    hud->contButton->onClick.Invoke();  // too late: nothing more happens
    EventsManager::onLevelComplete();
    EXPECT_EQ(PlayerPrefsManager::LevelIndex(), 7);
}

TEST_F(LevelEndTest, TheHouseLevelEndsInTheBathroom) {
    PlaysToTheNextLevel(MakeEnd<RewardedAtEnd>(1), 1);
}

TEST_F(LevelEndTest, TheBathroomEndsInTheLivingRoom) {
    PlaysToTheNextLevel(MakeEnd<ModernHouseBath::RewardedAtEnd>(1), 2);
}

TEST_F(LevelEndTest, PressingContinueEndsTheLevelAtOnce) {
    RewardedAtEnd* end = MakeEnd<RewardedAtEnd>(1);
    end->StartTask(nullptr);
    Run(1.1);
    hud->rewardsInfo[0]->Press();
    // The first 2.1 covers the two seconds between choosing a look and its reward, which starts
    // the next step.
    Run(2.1 + 1 + 2 + 1.3);
    ASSERT_TRUE(ContinueShown());
    hud->contButton->onClick.Invoke();
    // Checked with no Run after the press, so the next level has to be stored within the click
    // itself.
    EXPECT_EQ(PlayerPrefsManager::LevelIndex(), 1);
}

TEST_F(LevelEndTest, TheLivingRoomOffersInTurnUnlocksTheCleanListAndOpensIt) {
    PlayerPrefsManager::SetLevelIndex(2);
    auto* end = MakeEnd<LivingRoom::RewardedAtEnd>(3);
    auto* announcement = world.CreateObject("CleanListAppeared");
    announcement->SetActive(false);
    end->CleanListAppearedPanel = announcement;
    end->StartTask(nullptr);
    // A skipped offer brings up the next through ShowNextReward, so each turn waits for its button
    // again.
    for (int offer = 0; offer < 3; ++offer) {
        Run(1.1);
        ASSERT_EQ(ButtonsShown(), 1) << "offer " << offer;
        Skip();
    }
    Run(1.1 + 3 + 0.1);
    EXPECT_TRUE(announcement->activeSelf()) << "announced the first time";
    // This stored flag is what keeps the announcement from coming a second time. The next test
    // sets it beforehand for that reason.
    EXPECT_TRUE(PlayerPrefsManager::ActivateCleanList());
    ASSERT_NE(hud->cleanListPanel.Get(), nullptr);
    EXPECT_TRUE(hud->CleanListBtn->activeSelf());
    EXPECT_FALSE(hud->lockCleanListBtn->activeSelf());
    Run(3.3);
    EXPECT_FALSE(announcement->activeSelf());
    EXPECT_TRUE(ContinueShown());
    EXPECT_TRUE(hud->cleanListPanel->activeSelf());

    // Closing the clean list continues at once.
    hud->PanelOpened(false);
    // No time passes between closing the panel and this check, so the automatic continue can't be
    // what ended the level.
    EXPECT_TRUE(end->continued());
    EXPECT_EQ(PlayerPrefsManager::LevelIndex(), 0);
}

TEST_F(LevelEndTest, AnEntryTappedWhileTheAutoContinueIsPendingKeepsItsReplay) {
    PlayerPrefsManager::SetLevelIndex(2);
    PlayerPrefsManager::SetActivateCleanList(true);  // seen before: no announcement
    auto* end = MakeEnd<LivingRoom::RewardedAtEnd>(1);
    end->CleanListAppearedPanel = world.CreateObject("CleanListAppeared");
    end->StartTask(nullptr);
    Run(1.1);
    Skip();
    Run(1.1 + 3 + 1 + 0.4);
    ASSERT_TRUE(hud->cleanListPanel.Get() && hud->cleanListPanel->activeSelf());

    CleanListInfo* gate = nullptr;
    // Looks for the entry that replays level 0 from stage 0.
    for (CleanListInfo* entry : world.FindObjectsOfType<CleanListInfo>())
        if (entry->levelCount == 0 && entry->stageCount == 0) gate = entry;
    ASSERT_NE(gate, nullptr);
    // Taken before hud is cleared. The Ref is asked again below, as the button may be gone with
    // its scene by then.
    const engine::Ref<engine::Button> lateContinue = hud->contButton;
    gate->OnClickCleanList();
    Run(5.2);  // the automatic continue comes due meanwhile; the replay reloads the scene
    hud = nullptr;  // gone with the old scene
    EXPECT_EQ(PlayerPrefsManager::LevelIndex(), 0);
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 0);
    // The living room's end also stores level 0 and stage 0, so those numbers can't tell who wrote
    // them. The flag can: the replay sets it, while the end of a level clears it.
    EXPECT_TRUE(PlayerPrefsManager::IsCleanListActive()) << "the replay the player asked for";
    // A late press that still ended the level would put this back to 0.
    PlayerPrefsManager::SetLevelStage(5);
    if (engine::Button* button = lateContinue.Get()) button->onClick.Invoke();
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 5);
}

}  // namespace
