/*
 * Tests the controller by raising the surface's onProgress by hand with chosen shares instead of
 * rubbing, so the numbers it receives are exact. From such an event the controller updates its own
 * share, moves the HUD bar, gives sound and haptics, and at the threshold marks itself complete,
 * with onScratchComplete following later. Tests therefore raise a share, run some frames and look
 * at the results. A second fixture adds a ProgressManager, which moves the bar for layers that
 * leave it alone. The device profile and the game's share are process-wide, so the base fixture
 * saves and restores them.
 */
#include "game/scratch/ScratchController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_surface.h"
#include "engine/ui/image.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"
#include "game/scratch/GameSettings.h"
#include "game/scratch/ProgressManager.h"

namespace {

using engine::GameObject;
using engine::ScratchMode;
using engine::ScratchSurface;

constexpr double kFrame = 1.0 / 60;

// 64 pixels at 32 per unit make a layer of 2 x 2 units, centred on its object.
engine::SpritePtr DirtSprite() {
    return engine::Sprite::Create(
        std::make_shared<engine::Texture>(64, 64, engine::Color32{90, 60, 30, 255}), {0.5f, 0.5f},
        32);
}

// A world with a HUD whose progress bar has slid in, a game-wide threshold of 0.8, a phone
// with plenty of memory, and helpers to make dirt layers with a controller each.
class ScratchControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The profile must be in place before a layer is made: a controller checks the memory as
        // it wakes, and at 4096 MB or less it would switch haptics off and lengthen callInterval.
        savedProfile_ = engine::Device::Profile();
        engine::DeviceProfile phone;
        phone.totalMemoryMB = 8192;
        engine::Device::SetProfile(phone);
        savedPercentage_ = GameSettings::Instance().Percentage;
        GameSettings::Instance().Percentage = 0.8f;
        engine::Haptics::SetEnabled(true);
        // Zeroed so that tests can compare the pulse count with plain totals, whatever ran before.
        engine::Haptics::ResetPulseCount();

        GameObject* hudObject = world_.CreateObject("HUD");
        hud_ = hudObject->AddComponent<UIManager>();
        bar_ = hudObject->AddComponent<ProgressBar>();
        bar_->fillBar =
            world_.CreateObject("Fill", &hudObject->transform())->AddComponent<engine::Image>();
        bar_->fillBar->fillAmount = 0;
        bar_->isProgressAlligned = true;
        hud_->_progressBar = bar_;
        Frame();
    }
    void TearDown() override {
        GameSettings::Instance().Percentage = savedPercentage_;
        engine::Device::SetProfile(savedProfile_);
    }

    void Frame() { world_.Tick(kFrame); }
    void Run(double seconds) {
        // Time moves in whole frames, and the slack stops rounding from adding one: 0.25 s is 15
        // frames and 0.95 s is 57.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Frame();
    }

    // A dirt layer and its controller, built inactive so the scene's values are in place
    // when it wakes, as a stage asset does it.
    struct Layer {
        GameObject* object;
        ScratchSurface* surface;
        ScratchController* controller;
    };
    // configure runs after the surface is linked and before the object wakes. Settings that the
    // controller reads on waking, such as isPercentage and the offsets, have to be made there;
    // changing them on the returned layer would come too late for the threshold.
    template <typename Configure>
    Layer MakeLayer(Configure configure, ScratchMode mode = ScratchMode::Erase) {
        GameObject* object = world_.CreateObject("Dirt");
        object->SetActive(false);
        auto* surface = object->AddComponent<ScratchSurface>();
        surface->SetSurfaceSprite(DirtSprite());
        surface->SetMode(mode);
        auto* controller = object->AddComponent<ScratchController>();
        controller->surface = surface;
        configure(*controller);
        object->SetActive(true);
        return {object, surface, controller};
    }
    Layer MakeLayer() {
        return MakeLayer([](ScratchController&) {});
    }

    // What the bar shows once its fill has caught up.
    float BarAfterFill() {
        // These 36 frames also count toward the feedback interval and the delay before completion
        // is reported, so a call here shifts the timing of whatever the test checks next.
        Run(0.6);
        return bar_->GetProgress();
    }
    // Counts onScratchComplete raises.
    int* CountCompletions(ScratchController& controller) {
        // The listener and counters_ share the counter, so the plain pointer returned stays valid
        // for the whole test, even if the controller goes first.
        auto counter = std::make_shared<int>(0);
        counters_.push_back(counter);
        controller.onScratchComplete.AddListener([counter] { ++*counter; });
        return counter.get();
    }

    engine::DeviceProfile savedProfile_;
    float savedPercentage_ = 0;
    engine::World world_;
    UIManager* hud_ = nullptr;
    ProgressBar* bar_ = nullptr;
    std::vector<std::shared_ptr<int>> counters_;
};

// The threshold is the game's share plus the layer's own offset, plus the phone offset when
// isCheckMobile is set and the screen is tall enough. For the case with both: 0.8 + 0.05 - 0.2 =
// 0.65. Shares 0.01 to either side, here 0.64 and 0.66, show where completion begins without
// relying on exact float equality.
TEST_F(ScratchControllerTest, TheThresholdIsTheGameShareWithTheLayersCorrections) {
    struct Case {
        const char* name;
        int width, height;
        bool checkMobile;
        float offsetMobile, offset, expected;
    };
    const Case cases[] = {
        {"plain", 1080, 1920, false, 0, 0, 0.8f},
        {"own offset", 1080, 1920, false, 0, -0.1f, 0.7f},
        {"phone offset on a phone (2.0)", 1080, 2160, true, 0.1f, 0, 0.9f},
        {"phone offset on a tablet (1.33)", 1536, 2048, true, 0.1f, 0, 0.8f},
        {"both, negative", 1080, 2160, true, -0.2f, 0.05f, 0.65f},
        {"phone offset not asked for", 1080, 2160, false, 0.1f, 0, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before MakeLayer because the phone check is made when the controller wakes.
        engine::Screen::SetSize(c.width, c.height);
        Layer layer = MakeLayer([&](ScratchController& s) {
            s.isPercentage = true;
            s.isCheckMobile = c.checkMobile;
            s.percentageOffsetMobile = c.offsetMobile;
            s.percentageOffset = c.offset;
        });
        EXPECT_NEAR(layer.controller->percentage, c.expected, 1e-5);
        layer.surface->onProgress.Invoke(c.expected - 0.01f);
        EXPECT_FALSE(layer.controller->isComplete);
        EXPECT_FALSE(layer.controller->IsCompleted());
        layer.surface->onProgress.Invoke(c.expected + 0.01f);
        EXPECT_TRUE(layer.controller->isComplete);
        EXPECT_TRUE(layer.controller->IsCompleted());
    }
    engine::Screen::SetSize(1080, 1920);
}

// isPercentage is left at its default, so the game's share of 0.8 plays no part and even 0.99 is
// not enough.
TEST_F(ScratchControllerTest, WithoutAThresholdOnlyAFullyCleanLayerIsDone) {
    Layer layer = MakeLayer();
    layer.surface->onProgress.Invoke(0.99f);
    EXPECT_FALSE(layer.controller->isComplete);
    layer.surface->onProgress.Invoke(1);
    EXPECT_TRUE(layer.controller->isComplete);
}

// In Restore mode the surface reports what is still unpainted, so its number falls as the player
// works, and the controller counts 1 minus that number. The threshold and the bar both use the
// converted share.
TEST_F(ScratchControllerTest, RestoreModeCountsThePaintedShare) {
    auto* finished = world_.CreateObject("Finished")->AddComponent<engine::SpriteRenderer>();
    finished->color.a = 0;
    Layer layer = MakeLayer(
        [&](ScratchController& s) {
            s.isPercentage = true;
            s.otherSprite = finished;
        },
        ScratchMode::Restore);
    int* completions = CountCompletions(*layer.controller);

    layer.surface->onProgress.Invoke(0.3f);  // 0.3 still unpainted
    EXPECT_FLOAT_EQ(layer.controller->GetProgress(), 0.7f);
    EXPECT_NEAR(BarAfterFill(), 0.7f, 1e-4);
    EXPECT_FALSE(layer.controller->isComplete);

    layer.surface->onProgress.Invoke(0.15f);  // 0.85 painted, past 0.8
    EXPECT_TRUE(layer.controller->isComplete);
    // The finished picture fades in over 0.5 s, then the painted layer is switched off.
    Run(0.25);
    EXPECT_GT(finished->color.a, 0);
    EXPECT_LT(finished->color.a, 1);
    EXPECT_TRUE(layer.surface->displayedSprite()->enabled());
    Run(0.35);
    EXPECT_FLOAT_EQ(finished->color.a, 1);
    // The painted layer is hidden by disabling its renderer and keeps its alpha of 1, unlike an
    // erased layer, whose alpha fades to 0.
    EXPECT_FLOAT_EQ(layer.surface->displayedSprite()->color.a, 1);
    EXPECT_FALSE(layer.surface->displayedSprite()->enabled());
    // Brings the time since the layer was done to 1.1 s, past the one-second wait for the report.
    Run(0.5);
    EXPECT_EQ(*completions, 1);
    EXPECT_NEAR(bar_->GetProgress(), 1, 1e-4);
}

// The bar shows startingPercent + share * maxPercent, so maxPercent is the width of the slice and
// not its end. The second layer at 0.4 gives 0.5 + 0.4 * 0.5 = 0.7. A finished layer counts as a
// share of 1: the first one at 0.85 gives 0.5, not 0.425.
TEST_F(ScratchControllerTest, ALayerFillsItsSliceOfTheBarAndTheWholeSliceWhenDone) {
    Layer first = MakeLayer([](ScratchController& s) {
        s.isPercentage = true;
        s.maxPercent = 0.5f;
    });
    Layer second = MakeLayer([](ScratchController& s) {
        s.isPercentage = true;
        s.startingPercent = 0.5f;
        s.maxPercent = 0.5f;
    });

    first.surface->onProgress.Invoke(0.4f);
    EXPECT_NEAR(BarAfterFill(), 0.2f, 1e-4);
    first.surface->onProgress.Invoke(0.85f);  // done at the threshold: the full first half
    EXPECT_NEAR(BarAfterFill(), 0.5f, 1e-4);

    second.surface->onProgress.Invoke(0.4f);
    EXPECT_NEAR(BarAfterFill(), 0.7f, 1e-4);
    second.surface->onProgress.Invoke(0.9f);
    EXPECT_NEAR(BarAfterFill(), 1.0f, 1e-4);
}

// With isAutoProgress off, neither a partial share nor completion reaches the bar.
TEST_F(ScratchControllerTest, ALayerLeftOutOfTheBarNeverMovesIt) {
    Layer layer = MakeLayer([](ScratchController& s) { s.isAutoProgress = false; });
    layer.surface->onProgress.Invoke(0.5f);
    layer.surface->onProgress.Invoke(1);
    EXPECT_FLOAT_EQ(BarAfterFill(), 0);
}

TEST_F(ScratchControllerTest, FeedbackComesAtMostOncePerIntervalAndPausesCountTowardIt) {
    GameObject* audio = world_.CreateObject("Water sound");
    audio->SetActive(false);
    Layer layer = MakeLayer([&](ScratchController& s) {
        s.isHaptic = true;
        s.isTenthHaptic = false;  // the ticks of the share have a test of their own
        s.toolAudio = audio;
    });
    EXPECT_FLOAT_EQ(layer.controller->callInterval, 0.75f);
    // Lets time pass, switches the sound off, sends one progress event and tells whether that
    // event switched the sound on again. Without the switch-off, a sound left on by an earlier
    // tick would look like a new one.
    auto rubAfter = [&](double seconds) {
        Run(seconds);
        audio->SetActive(false);
        layer.surface->onProgress.Invoke(0.1f);
        return audio->activeSelf();
    };

    // The game has run for less than the interval: no feedback on the first rub yet.
    EXPECT_FALSE(rubAfter(0.4));
    EXPECT_TRUE(rubAfter(0.4));  // 0.8 s since the start
    EXPECT_EQ(engine::Haptics::pulseCount(), 1);
    // 0.25 s and then 0.5 s since the last tick, both under 0.75. A refused rub must not restart
    // the interval, or the rub at 0.8 s below would be refused too.
    EXPECT_FALSE(rubAfter(0.25));
    EXPECT_FALSE(rubAfter(0.25));
    EXPECT_TRUE(rubAfter(0.3));  // 0.8 s of rubbing since the last tick
    EXPECT_EQ(engine::Haptics::pulseCount(), 2);
    EXPECT_TRUE(rubAfter(2.0));  // a long pause: the next rub ticks at once
    EXPECT_EQ(engine::Haptics::pulseCount(), 3);

    // A finger over the HUD still hears the tool but feels nothing.
    world_.Service<engine::InputSystem>().SetOverUiTest([](engine::Vec2) { return true; });
    EXPECT_TRUE(rubAfter(0.8));
    EXPECT_EQ(engine::Haptics::pulseCount(), 3);
}

// No frames run between the steps, so the time-based feedback of the test above cannot add to the
// count. The step from 0.15 to 0.34 passes both 0.2 and 0.3 and still adds a single pulse.
TEST_F(ScratchControllerTest, AHapticTickComesAsTheCleanedSharePassesEachTenth) {
    Layer layer = MakeLayer([](ScratchController& s) { s.isPercentage = true; });
    struct Step {
        float share;
        int pulses;  // in all, after this progress event
    };
    // Two tenths passed by one rub give one tick; a rub inside a tenth gives none.
    for (const Step step : {Step{0.05f, 0}, Step{0.1f, 1}, Step{0.15f, 1}, Step{0.34f, 2},
                            Step{0.39f, 2}, Step{0.4f, 3}}) {
        layer.surface->onProgress.Invoke(step.share);
        EXPECT_EQ(engine::Haptics::pulseCount(), step.pulses) << "at " << step.share;
    }
    // Over the HUD the share still counts, but the finger feels nothing.
    world_.Service<engine::InputSystem>().SetOverUiTest([](engine::Vec2) { return true; });
    layer.surface->onProgress.Invoke(0.55f);
    EXPECT_EQ(engine::Haptics::pulseCount(), 3);
    world_.Service<engine::InputSystem>().SetOverUiTest(nullptr);
    layer.surface->onProgress.Invoke(0.58f);
    EXPECT_EQ(engine::Haptics::pulseCount(), 3) << "the fifth tenth was passed over the HUD";
    // Passing the sixth tenth ticks again, and the missed fifth is not made up for: the count goes
    // from 3 to 4, not 5.
    layer.surface->onProgress.Invoke(0.6f);
    EXPECT_EQ(engine::Haptics::pulseCount(), 4);
}

TEST_F(ScratchControllerTest, ALayerDoneAtTheThresholdFadesAndReportsOneSecondLaterOnce) {
    // This layer gets no progress of its own. It fades only because the other layer names it as
    // otherSurface.
    Layer other = MakeLayer([](ScratchController& s) { s.isAutoProgress = false; });
    Layer layer = MakeLayer([&](ScratchController& s) {
        s.isPercentage = true;
        s.otherSurface = other.surface;
    });
    int* completions = CountCompletions(*layer.controller);
    engine::SpriteRenderer* shown = layer.surface->displayedSprite();
    engine::SpriteRenderer* otherShown = other.surface->displayedSprite();

    layer.surface->onProgress.Invoke(0.85f);
    ASSERT_TRUE(layer.controller->isComplete);
    Run(0.4);
    EXPECT_GT(shown->color.a, 0);
    EXPECT_LT(shown->color.a, 1);
    EXPECT_FLOAT_EQ(otherShown->color.a, shown->color.a);
    Run(0.4);  // 0.75 s fade
    EXPECT_FLOAT_EQ(shown->color.a, 0);
    EXPECT_FLOAT_EQ(otherShown->color.a, 0);
    EXPECT_NEAR(bar_->GetProgress(), 1, 1e-4);

    // The report waits on real time: a paused game does not hold it back.
    engine::Time::SetTimeScale(0);
    // Counted from the moment the layer was done, this reaches 0.9 s and the next run 1.05 s, on
    // either side of the one-second delay. The 0.8 s before the pause are part of it.
    Run(0.1);
    EXPECT_EQ(*completions, 0);
    Run(0.15);
    EXPECT_EQ(*completions, 1);
    engine::Time::SetTimeScale(1);

    // Later rubbing changes nothing and reports nothing.
    layer.surface->onProgress.Invoke(0.95f);
    layer.surface->onProgress.Invoke(1);
    // The controller keeps the share that finished the layer and ignores what the surface sends
    // afterwards.
    EXPECT_FLOAT_EQ(layer.controller->GetProgress(), 0.85f);
    // Longer than the one-second delay, so a second report would have arrived by now.
    Run(1.5);
    EXPECT_EQ(*completions, 1);
    EXPECT_NEAR(bar_->GetProgress(), 1, 1e-4);
}

// At a share of 1 no dirt is left to fade, so the alpha stays at 1, but the report keeps its
// delay: nothing at 0.95 s, one report by 1.05 s. The bar ends at 0.25 + 0.5 = 0.75, the end of
// this layer's slice.
TEST_F(ScratchControllerTest, ALayerCleanedToTheLastSpeckIsNotFadedButStillReports) {
    Layer layer = MakeLayer([](ScratchController& s) {
        s.startingPercent = 0.25f;
        s.maxPercent = 0.5f;
    });
    int* completions = CountCompletions(*layer.controller);
    layer.surface->onProgress.Invoke(1);
    ASSERT_TRUE(layer.controller->isComplete);
    Run(0.95);
    EXPECT_FLOAT_EQ(layer.surface->displayedSprite()->color.a, 1);
    EXPECT_EQ(*completions, 0);
    EXPECT_NEAR(bar_->GetProgress(), 0.75f, 1e-4);
    Run(0.1);
    EXPECT_EQ(*completions, 1);
}

TEST_F(ScratchControllerTest, APanelWaitsForTheContinueActionBeforeReporting) {
    GameObject* panel = world_.CreateObject("Panel");
    GameObject* card = world_.CreateObject("Card", &panel->transform());
    // Starts at zero scale, so a scale of 1 later shows that the controller animated the panel's
    // child and did not merely activate the panel.
    card->transform().SetLocalScale({0, 0, 0});
    panel->SetActive(false);
    Layer layer = MakeLayer([&](ScratchController& s) {
        s.isAutoComplete = false;
        s.uiObject = panel;
    });
    int* completions = CountCompletions(*layer.controller);

    layer.surface->onProgress.Invoke(1);
    EXPECT_TRUE(panel->activeSelf());
    // Well past the second after which an auto-completing layer would report, so the zero below
    // shows that isAutoComplete holds the report back.
    Run(2);
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 1);  // popped in
    EXPECT_EQ(*completions, 0);

    // Complete only starts the pop-out here. The report comes once the panel has closed, which is
    // why the count is still 0 right after the call.
    layer.controller->Complete();
    EXPECT_EQ(*completions, 0);
    Run(0.3);  // the pop-out
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(*completions, 1);

    // Without a panel the continue action reports at once, and a waiting layer shows nothing.
    Layer bare = MakeLayer([](ScratchController& s) { s.isAutoComplete = false; });
    int* bareCompletions = CountCompletions(*bare.controller);
    bare.surface->onProgress.Invoke(1);
    Run(1.5);
    EXPECT_EQ(*bareCompletions, 0);
    bare.controller->Complete();
    EXPECT_EQ(*bareCompletions, 1);
}

// Waking again sets the share back to 0 but leaves isComplete set, and a complete controller
// ignores progress. That is why the last event, 0.5, leaves GetProgress at 0.
TEST_F(ScratchControllerTest, ReactivationForgetsTheShareButNotThatTheLayerIsDone) {
    Layer layer = MakeLayer();
    layer.surface->onProgress.Invoke(1);
    layer.object->SetActive(false);
    layer.surface->onProgress.Invoke(0.5f);  // not listening while inactive
    EXPECT_FLOAT_EQ(layer.controller->GetProgress(), 1);
    layer.object->SetActive(true);
    EXPECT_FLOAT_EQ(layer.controller->GetProgress(), 0);
    EXPECT_TRUE(layer.controller->isComplete);
    layer.surface->onProgress.Invoke(0.5f);
    EXPECT_FLOAT_EQ(layer.controller->GetProgress(), 0);
}

// 4096 MB still counts as low end and 4097 does not. A low-end device overrides the layer's own
// isHaptic, which is switched on here for each case.
TEST_F(ScratchControllerTest, LowEndDevicesGetTheCoarsestSurfaceSlowerFeedbackAndNoHaptics) {
    struct Case {
        int memoryMB;
        bool lowEnd;
    };
    for (const Case c : {Case{4096, true}, Case{4097, false}, Case{2048, true}}) {
        SCOPED_TRACE(c.memoryMB);
        engine::DeviceProfile profile;
        profile.totalMemoryMB = c.memoryMB;
        engine::Device::SetProfile(profile);
        // Capturing starts before the layer is made, because the quality message is logged while
        // the controller wakes.
        engine::LogCapture log;
        Layer layer = MakeLayer([](ScratchController& s) { s.isHaptic = true; });
        EXPECT_EQ(ScratchController::IsLowEndDevice(), c.lowEnd);
        // Comparing two booleans checks both directions: Low on a low-end device, and some other
        // quality elsewhere.
        EXPECT_EQ(layer.surface->renderQuality() == engine::ScratchQuality::Low, c.lowEnd);
        EXPECT_EQ(log.Contains("Scratch card quality is Low"), c.lowEnd);
        EXPECT_FLOAT_EQ(layer.controller->callInterval, c.lowEnd ? 1.0f : 0.75f);
        EXPECT_EQ(layer.controller->isHaptic, !c.lowEnd);
        EXPECT_EQ(layer.controller->isTenthHaptic, !c.lowEnd);
        // The brush is the low-end helper's to set, not the controller's.
        EXPECT_FLOAT_EQ(layer.surface->brushSize(), 0.5f);
    }
}

TEST_F(ScratchControllerTest, TheRubPointIsDirtOfTheLayerUntilItCountsAsClean) {
    Layer layer = MakeLayer([](ScratchController& s) { s.isPercentage = true; });
    engine::Vec3 point;
    ASSERT_TRUE(layer.controller->NextRubPoint(point));
    const auto bounds = layer.surface->bounds();
    EXPECT_GE(point.x, bounds.min.x);
    EXPECT_LE(point.x, bounds.max.x);
    EXPECT_GE(point.y, bounds.min.y);
    EXPECT_LE(point.y, bounds.max.y);
    // The event is raised by hand, so the surface still has all its dirt. NextRubPoint returns
    // false because the controller is complete, not because nothing is left to rub.
    layer.surface->onProgress.Invoke(0.85f);
    EXPECT_FALSE(layer.controller->NextRubPoint(point));
}

// Adds two layers and a manager that moves the bar on their behalf. The manager is built inactive,
// as layers are, so its list of controllers is filled before it wakes.
class ProgressManagerTest : public ScratchControllerTest {
  protected:
    void SetUp() override {
        ScratchControllerTest::SetUp();
        // isAutoProgress is off for both layers, otherwise they and the manager would write to the
        // same bar.
        a_ = MakeLayer([](ScratchController& s) { s.isAutoProgress = false; });
        b_ = MakeLayer([](ScratchController& s) { s.isAutoProgress = false; });
        managerObject_ = world_.CreateObject("Progress");
        managerObject_->SetActive(false);
        auto* manager = managerObject_->AddComponent<ProgressManager>();
        manager->controllers = {a_.controller, b_.controller};
        managerObject_->SetActive(true);
        Frame();  // its start
    }
    Layer a_, b_;
    GameObject* managerObject_ = nullptr;
};

// A layer without progress counts as 0, so the first event gives (0.4 + 0) / 2 = 0.2 and the
// second (0.4 + 0.8) / 2 = 0.6.
TEST_F(ProgressManagerTest, TheBarShowsTheAverageOfTheLayersNewestShares) {
    a_.surface->onProgress.Invoke(0.4f);
    EXPECT_NEAR(BarAfterFill(), 0.2f, 1e-4);
    b_.surface->onProgress.Invoke(0.8f);
    EXPECT_NEAR(BarAfterFill(), 0.6f, 1e-4);
}

// Deactivation ends the manager's part for good: activating it again and running a frame does not
// make it follow the layers. If it did, the second event would lift the bar to 0.6 instead of
// leaving it at 0.2.
TEST_F(ProgressManagerTest, OnceDeactivatedItNoLongerMovesTheBar) {
    a_.surface->onProgress.Invoke(0.4f);
    EXPECT_NEAR(BarAfterFill(), 0.2f, 1e-4);
    managerObject_->SetActive(false);
    managerObject_->SetActive(true);
    Frame();
    b_.surface->onProgress.Invoke(0.8f);
    EXPECT_NEAR(BarAfterFill(), 0.2f, 1e-4);
}

}  // namespace
