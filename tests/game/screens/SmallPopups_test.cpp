// The settings switches, the rating request and the no-internet watchdog on the real HUD.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/haptics/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/base/SettingsState.h"
#include "game/screens/InternetCheck.h"
#include "game/screens/PopupUtility.h"
#include "game/screens/RateUs.h"
#include "game/screens/SettingsUIButton.h"
#include "game/services/ServiceManager.h"
#include "tests/game/rewards/rewards_rig.h"

namespace {

using rewards_test::RewardsRig;

// Runs the popups against the rig's real HUD. The sound and haptics switches live in engine-wide
// state, so each test starts from a cleared settings cache and hands that state back afterwards.
class SmallPopupsTest : public RewardsRig {
  protected:
    void SetUp() override {
        RewardsRig::SetUp();
        SettingsState::ResetCacheForTests();
        audioHandlers_ = 0;
        // The handler is a plain static function, so its counter is static too and has to be
        // zeroed before each test.
        EventsManager::handleAudios.Subscribe(EventHandler::Function(&CountAudioHandlers));
    }
    void TearDown() override {
        // The tests mute the master and switch haptics off for the whole process; left that way,
        // later tests would inherit it.
        engine::AudioSystem::Get().SetMasterMute(false);
        engine::Haptics::SetEnabled(true);
        SettingsState::ResetCacheForTests();
        RewardsRig::TearDown();
    }
    // A settings panel with its two switches.
    SettingsUIButton* Settings() {
        auto* panel = world.CreateObject("SettingsPanel");
        // Built while inactive, so the component first wakes with its buttons, knobs, sprites and
        // positions already assigned.
        panel->SetActive(false);
        auto* settings = panel->AddComponent<SettingsUIButton>();
        // Each pair points at fields of the component itself, so every pass wires one switch
        // straight into it.
        for (auto [button, knob] : {std::pair{&settings->soundBtn, &settings->soundObject},
                                    std::pair{&settings->vibBtn, &settings->vibObject}}) {
            auto* sw = world.CreateObject("Switch");
            sw->AddComponent<engine::RectTransform>();
            sw->AddComponent<engine::Image>();
            *button = sw->AddComponent<engine::Button>();
            auto* k = world.CreateObject("Knob");
            *knob = k->AddComponent<engine::RectTransform>();
        }
        settings->onSprite = engine::Sprite::Load("art/ui/switch_on");
        settings->offSprite = engine::Sprite::Load("art/ui/switch_off");
        // The first position is the knob's place when on, the second when off: x 55 against x -55.
        settings->position1 = {55, 0};
        settings->position2 = {-55, 0};
        panel->SetActive(true);
        return settings;
    }
    static void CountAudioHandlers() { ++audioHandlers_; }
    static inline int audioHandlers_ = 0;
};

TEST_F(SmallPopupsTest, TheSoundSwitchSilencesTheGameAndTogglingTwiceComesBack) {
    SettingsUIButton* settings = Settings();
    const engine::Vec2 first = settings->soundObject->anchoredPosition;
    EXPECT_EQ(first, (engine::Vec2{55, 0}));

    settings->soundBtn->onClick.Invoke();
    EXPECT_FALSE(SettingsState::SoundState());
    EXPECT_TRUE(engine::AudioSystem::Get().masterMuted());
    EXPECT_EQ(settings->soundObject->anchoredPosition, (engine::Vec2{-55, 0}));
    EXPECT_EQ(audioHandlers_, 1);

    settings->soundBtn->onClick.Invoke();
    EXPECT_TRUE(SettingsState::SoundState());
    EXPECT_FALSE(engine::AudioSystem::Get().masterMuted());
    EXPECT_EQ(settings->soundObject->anchoredPosition, first);
    EXPECT_EQ(audioHandlers_, 2);

    settings->vibBtn->onClick.Invoke();
    EXPECT_FALSE(engine::Haptics::enabled());
    // The default of 1 makes a missing key fail here: only a stored 0 passes.
    EXPECT_EQ(engine::Prefs::GetInt("HapticsState", 1), 0);
}

TEST_F(SmallPopupsTest, TheSwitchesShowTheStoredSettingsWhenThePanelOpens) {
    // Set before the panel exists, so the off look can only come from the stored state. Vibration
    // is untouched and its knob stays at 55.
    SettingsState::SetSoundState(false);
    SettingsUIButton* settings = Settings();
    EXPECT_EQ(settings->soundObject->anchoredPosition, (engine::Vec2{-55, 0}));
    EXPECT_EQ(settings->soundBtn->gameObject().GetComponent<engine::Image>()->sprite,
              settings->offSprite);
    EXPECT_EQ(settings->vibObject->anchoredPosition, (engine::Vec2{55, 0}));
}

TEST_F(SmallPopupsTest, ThreeStarsAskForFeedbackFiveStarsRateTheGameForGood) {
    auto* rate = world.CreateObject("RateUs")->AddComponent<RateUs>();
    EXPECT_TRUE(Sent("Rate_popup_show"));
    // The popup was created directly, not through the HUD, so the flag is raised by hand; finding
    // it lowered later shows that the popup closed itself.
    hud->isRateUsOpened = true;
    // The argument counts from zero: 2 is the third star, which leaves the player unrated, and 4
    // is the fifth, which marks the game as rated.
    rate->OnClick(2);
    Run(0.1);
    EXPECT_TRUE(Sent("Rate_star123"));
    EXPECT_FALSE(SettingsState::IsRated());
    EXPECT_FALSE(hud->isRateUsOpened);

    // Opened from the HUD again: closing it only hides it. (Closed any other way on the first
    // level, it restarts the gameplay scene, and this HUD goes with it.)
    hud->isRateUsOpened = true;
    rate->OnClick(4);
    Run(0.1);
    EXPECT_TRUE(Sent("Rate_star4"));
    EXPECT_TRUE(SettingsState::IsRated());

    auto* opener = world.CreateObject("Opener")->AddComponent<PopupUtility>();
    opener->ShowRateUS(0.5f);
    Run(0.6);
    // Stops the test before the next line, which would read through a pointer to a HUD that no
    // longer exists.
    ASSERT_EQ(UIManager::Instance, hud) << "the HUD was replaced";
    EXPECT_FALSE(hud->stayTunedPanel->activeSelf()) << "a rated player is not asked again";
}

TEST_F(SmallPopupsTest, TheWatchdogShowsItsPopupOfflineAndLetsTapsThroughOnceItIsGone) {
    // Lives on this stack frame, so the global instance pointer has to be cleared before the test
    // returns.
    Quillmoth::Core::ServiceManager services;  // only its flag is read
    Quillmoth::Core::ServiceManager::instance = &services;
    services.isDisplayNoInternet = true;
    // A copy, since the reachability edits below change the shared profile in place.
    engine::DeviceProfile saved = engine::Device::Profile();
    engine::Device::Profile().reachability = engine::Reachability::NotReachable;

    auto* popup = world.CreateObject("NoInternet");
    auto* watch = world.CreateObject("Watchdog");
    watch->SetActive(false);
    watch->AddComponent<InternetCheck>()->noInternetPopup = popup;
    watch->SetActive(true);
    Frame();
    EXPECT_FALSE(popup->activeSelf());
    // Just past the first check at 5 s. Once offline the interval drops to 2.5 s, which is why
    // 2.55 s is enough to notice the connection coming back.
    Run(5.05);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_TRUE(hud->isInternetPanel);
    EXPECT_FLOAT_EQ(watch->GetComponent<InternetCheck>()->currentCheckInterval, 2.5f);

    engine::Device::Profile().reachability = engine::Reachability::ViaLocalArea;
    Run(2.55);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(hud->isInternetPanel);

    engine::Device::Profile().reachability = engine::Reachability::NotReachable;
    Run(5.05);
    ASSERT_TRUE(hud->isInternetPanel);
    watch->SetActive(false);  // a watchdog that stops watching leaves no block behind
    EXPECT_FALSE(hud->isInternetPanel);
    EXPECT_FALSE(popup->activeSelf());

    engine::Device::SetProfile(saved);
    Quillmoth::Core::ServiceManager::instance = nullptr;
}

}  // namespace
