/*
 * Swaps the shared services the HUD reaches (prefs, the ad backend, the interstitial hooks, the
 * analytics client) for recording ones before each test, and takes them out again afterwards. A
 * test acts through hudRoot and hud, moves time on with Frame or Run, and then reads what was
 * recorded: the interstitial counters, the firebase event names and the fields of FakeAds.
 */
#pragma once

// A gameplay HUD from its real template, an in-memory store, the analytics events sent, and
// stand-ins for the ad calls the rewards make, so an offer or a level end can run alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs_store.h"
#include "game/analytics/Analytics.h"
#include "game/base/AdsCalls.h"
#include "game/base/EventsManager.h"
#include "game/base/ServiceHooks.h"
#include "game/hud/RewardInfo.h"
#include "game/hud/UIManager.h"

namespace rewards_test {

// Rewarded ads on demand: ready or not, and a reward the test hands out.
class FakeAds final : public AdsCalls::Backend {
  public:
    bool Exists() override { return true; }
    void Initialize() override {}
    bool IsInitialized() override { return true; }
    bool IsInterstitialAvailable() override { return false; }
    void ShowInterstitial() override {}
    void ShowBanner() override {}
    bool CanShowAppOpen() override { return false; }
    void ShowAppOpen() override {}
    // A request made while ready is false is dropped and changes nothing. Otherwise the reward is
    // only stored, to be paid by Earn, and a second request before that replaces the first.
    void ShowRewardedVideo(std::function<void()> reward) override {
        if (!ready) return;
        displaying = true;
        ++shown;
        pendingReward = std::move(reward);
    }
    bool IsRewardedReady() override { return ready; }
    bool IsRewardDisplaying() override { return displaying; }
    void ClearRewardDisplaying() override { displaying = false; }
    // The player watched the ad to its end.
    void Earn() {
        // exchange empties the slot before the call, so a second Earn pays nothing, and a reward
        // that asks for another ad keeps its new request. displaying stays true until
        // ClearRewardDisplaying.
        if (auto reward = std::exchange(pendingReward, nullptr)) reward();
    }

    bool ready = true;
    bool displaying = false;
    int shown = 0;
    std::function<void()> pendingReward;
};

class RewardsRig : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Prefs::Use(store_.get());
        engine::Screen::SetSize(1080, 1920);
        EventsManager::RemoveAllForTests();
        AdsCalls::UseBackend(&ads);
        ServiceHooks::showInterstitial = [this] { ++interstitials; };
        ServiceHooks::showInterstitialWithCover = [this] { ++interstitialsWithCover; };
        Analytics::SetFirebaseReady(true);
        client_ = Analytics::AddClient([this](const Analytics::Event& e) {
            if (e.service == "firebase") firebase.push_back(e.name);
        });
        hudRoot = engine::Instantiate("templates/hud");
        ASSERT_NE(hudRoot, nullptr);
        Frame();
        hud = UIManager::Instance;
        ASSERT_NE(hud, nullptr);
    }
    // The analytics client and the hooks capture this, and Prefs points at store_, so all of them
    // must let go before the fixture is destroyed.
    void TearDown() override {
        Analytics::RemoveClient(client_);
        Analytics::SetFirebaseReady(false);
        ServiceHooks::showInterstitial = nullptr;
        ServiceHooks::showInterstitialWithCover = nullptr;
        AdsCalls::UseBackend(nullptr);
        EventsManager::RemoveAllForTests();
        engine::Prefs::Use(nullptr);
    }
    void Frame() { world.Tick(1.0 / 60); }
    void Run(double seconds) {
        // The small slack keeps rounding from adding a frame: Run(0.5) gives exactly 30 ticks.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) Frame();
    }
    bool Sent(const std::string& name) const {
        return std::find(firebase.begin(), firebase.end(), name) != firebase.end();
    }
    int ButtonsShown() const {
        int shown = 0;
        // A slot with an empty reference is skipped before its object is touched.
        for (const auto& info : hud->rewardsInfo)
            if (info.Get() && info->gameObject().activeSelf()) ++shown;
        return shown;
    }

    // Declared before world, so it is destroyed after the world and its components.
    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
    engine::World world;
    FakeAds ads;
    engine::GameObject* hudRoot = nullptr;
    UIManager* hud = nullptr;
    int interstitials = 0;
    int interstitialsWithCover = 0;
    std::vector<std::string> firebase;

  private:
    int client_ = 0;
};

}  // namespace rewards_test
