// The gameplay HUD as the scene builds it, from its real template.
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/base/EventsManager.h"
#include "game/flow/Stage.h"
#include "game/hud/GameplayUI.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"

namespace {

// Builds the HUD afresh for each test in its own world and with its own preferences. A failed
// assertion in SetUp keeps the test body from running, so the bodies use `hud_` and `bar_` without
// checking them.
class HudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Prefs::Use(store_.get());
        engine::Screen::SetSize(1080, 1920);
        // The handlers are global and could be left from another test. They are cleared before the
        // HUD is built, so that anything it subscribes itself stays in place.
        EventsManager::RemoveAllForTests();
        root_ = engine::Instantiate("templates/hud");
        ASSERT_NE(root_, nullptr);
        world_.Tick(1.0 / 60);
        hud_ = UIManager::Instance;
        ASSERT_NE(hud_, nullptr);
        bar_ = hud_->_progressBar.Get();
        ASSERT_NE(bar_, nullptr);
    }
    void TearDown() override {
        EventsManager::RemoveAllForTests();
        engine::Prefs::Use(nullptr);
    }
    void Run(double seconds) {
        // The small margin stops rounding in the sum from adding a frame: half a second is 30
        // frames, not 31. Several tests look at an animation halfway, where an extra frame could
        // matter.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) world_.Tick(1.0 / 60);
    }
    float HolderY() { return bar_->progressHolder->anchoredPosition.y; }
    bool TickShown() { return bar_->tickObject->activeSelf(); }

    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
    engine::World world_;
    engine::GameObject* root_ = nullptr;
    UIManager* hud_ = nullptr;
    ProgressBar* bar_ = nullptr;
};

TEST_F(HudTest, TheBarTicksOnlyWhenFullAndSlidesOutASecondAfterTheTick) {
    bar_->UpdateIcon(engine::Sprite::Load("art/icons/icon_water"));
    Run(0.6);
    EXPECT_FLOAT_EQ(HolderY(), ProgressBar::kShownY);
    ASSERT_TRUE(bar_->isProgressAlligned);

    // Nearly full must not count as full, so the tick has to stay hidden here.
    bar_->UpdateProgress(0.99f);
    Run(0.6);
    EXPECT_NEAR(bar_->GetProgress(), 0.99f, 1e-4);
    EXPECT_FALSE(TickShown());

    // Counted from this call, the tick shows by 0.55 seconds, the bar still rests at 1.45, is
    // moving at 1.65 and is gone by 2.15.
    bar_->UpdateProgress(1);
    Run(0.55);  // the fill has arrived; the tick pops in
    EXPECT_TRUE(TickShown());
    Run(0.9);  // tick pop-in plus the half-second wait
    EXPECT_FLOAT_EQ(HolderY(), ProgressBar::kShownY);
    Run(0.2);  // sliding out now (InBack first dips, then leaves upwards)
    EXPECT_NE(HolderY(), ProgressBar::kShownY);
    Run(0.5);
    EXPECT_FLOAT_EQ(HolderY(), ProgressBar::kHiddenY);
    EXPECT_FALSE(bar_->isProgressAlligned);
}

TEST_F(HudTest, ProgressSentWhileTheBarIsHiddenOrSlidingInIsDropped) {
    bar_->UpdateIcon(nullptr);  // a task without an icon hides the bar
    Run(0.6);
    bar_->UpdateProgress(0.5f);
    Run(0.6);
    EXPECT_FLOAT_EQ(bar_->GetProgress(), 0);

    bar_->UpdateIcon(engine::Sprite::Load("art/icons/icon_water"));
    // The value is dropped, not kept for later: once the slide-in is over, the progress still
    // reads 0.
    bar_->UpdateProgress(0.5f);  // still sliding in
    Run(0.6);
    EXPECT_FLOAT_EQ(bar_->GetProgress(), 0);
    bar_->UpdateProgress(0.5f);  // the next value after the slide-in animates
    Run(0.6);
    EXPECT_NEAR(bar_->GetProgress(), 0.5f, 1e-4);
}

// The bar's slide and fill tweens belong to the holder and the fill image, which outlive the
// bar component here: their callbacks find the bar gone and do nothing.
TEST_F(HudTest, TweensOfTheBarsPartsOutliveTheBarHarmlessly) {
    bar_->UpdateIcon(engine::Sprite::Load("art/icons/icon_water"));
    Run(0.6);
    bar_->UpdateProgress(1);
    bar_->UpdateIcon(nullptr);  // slides out while the fill runs
    // The parts are fetched while the bar still exists, since they can only be reached through it.
    engine::RectTransform* holder = bar_->progressHolder.Get();
    engine::GameObject* tick = bar_->tickObject.Get();
    ASSERT_TRUE(holder && tick);
    world_.Destroy(bar_);
    // Cleared so that nothing later in the test can use the destroyed component.
    bar_ = nullptr;
    // Long enough for both the fill and the slide to finish after the bar is gone.
    Run(2);
    EXPECT_FLOAT_EQ(holder->anchoredPosition.y, ProgressBar::kHiddenY);
    EXPECT_FALSE(tick->activeSelf()) << "the tick pops in only for a bar that is still there";
}

TEST_F(HudTest, TheTopBarStaysForAShortPressAndFadesWhileTheFingerRests) {
    auto bars = world_.FindObjectsOfType<GameplayUI>();
    ASSERT_EQ(bars.size(), 1u);
    engine::CanvasGroup* group = bars[0]->buttonsCanvasGroup.Get();
    auto& input = world_.Service<engine::InputSystem>();
    Run(0.5);  // the scene's fade-in is over
    const engine::Vec2 onTheGame{540, 900};

    // A press of 0.2 seconds is too short to hide the buttons, and waiting a full second shows
    // that no delayed fade follows the release.
    input.Press(onTheGame);
    Run(0.2);
    input.Release(onTheGame);
    Run(1.0);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_TRUE(group->interactable);

    input.Press(onTheGame);
    Run(1.0);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    input.Release(onTheGame);
    // One frame after the release the buttons can be pressed again, although the group needs
    // longer to fade back to full alpha.
    Run(1.0 / 60);
    EXPECT_TRUE(group->interactable);
    Run(0.6);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(HudTest, ClosingStayTunedEndsALevelOnlyWhenItsContinueIsPending) {
    int levelEnds = 0;
    // The handler is made from a plain function pointer, so the lambda cannot capture the counter
    // and reaches it through a static. The pointer is set again on each run because the counter is
    // a local.
    static int* counter = nullptr;
    counter = &levelEnds;
    EventsManager::levelComplete.Subscribe(EventHandler::Function(+[] { ++*counter; }));

    hud_->StayTunedPopup(true, true);
    EXPECT_TRUE(hud_->isPanelOpened);
    Run(0.6);
    hud_->HideStayTunedPanel();
    EXPECT_FALSE(hud_->isPanelOpened);
    EXPECT_EQ(levelEnds, 0);

    // This call makes the difference: closing the popup afterwards ends the level once. The third
    // popup opens without it, and closing that one leaves the count at 1.
    hud_->SetContinueButton(nullptr);
    hud_->StayTunedPopup(true, false);
    Run(0.6);
    hud_->HideStayTunedPanel();
    EXPECT_EQ(levelEnds, 1);
    EXPECT_FALSE(hud_->callBackOnCleanList);
    hud_->StayTunedPopup(true, false);
    hud_->HideStayTunedPanel();
    EXPECT_EQ(levelEnds, 1);
}

TEST_F(HudTest, ThePraisePanelClosesOnceHoweverOftenContinueIsPressed) {
    int closed = 0;
    hud_->OpenCloseDoingGreat(true, 1, [&] { ++closed; });
    EXPECT_TRUE(hud_->isPanelOpened);
    // The second argument picks the picture, here the entry at index 1.
    EXPECT_EQ(hud_->doingGreatImage->sprite, hud_->doingGreatSprites[1].Load());
    Run(0.6);
    hud_->doingGreatContinue->onClick.Invoke();
    // The second press must find the panel already closed and not call back again.
    hud_->doingGreatContinue->onClick.Invoke();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(hud_->isPanelOpened);
    EXPECT_FALSE(hud_->doingGreatPanel->activeSelf());
}

TEST_F(HudTest, AViewSwitchWithoutAnActivityViewStillFadesAndShowsTheMainView) {
    Run(0.5);  // the scene's own fade-in is over
    engine::Image* fade = hud_->fadeImage.Get();
    ASSERT_FALSE(fade->gameObject().activeSelf());
    engine::GameObject* stageObject = world_.CreateObject("Stage");
    Stage* stage = stageObject->AddComponent<Stage>();
    engine::GameObject* mainView = world_.CreateObject("MainStepView", &stageObject->transform());
    // Hidden beforehand, so that seeing it active later proves that the switch turned it on.
    mainView->SetActive(false);
    stage->MainStepView = mainView;

    stage->ChangeActivityView(true);
    // At a quarter of a second the screen is fully dark and the main view is already on, so the
    // change itself is hidden from the player.
    Run(0.25);
    EXPECT_TRUE(fade->gameObject().activeSelf());
    EXPECT_NEAR(fade->color.a, 1, 0.01f);
    EXPECT_TRUE(mainView->activeSelf());
    Run(0.55);  // a quarter-second pause, then the fade back in
    EXPECT_FALSE(fade->gameObject().activeSelf());
    EXPECT_NEAR(fade->color.a, 0, 0.01f);
}

}  // namespace
