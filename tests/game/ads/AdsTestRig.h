#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/haptics/haptics.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsServiceLinks.h"
#include "game/ads/AdsSetup.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/ApplovinMaxController.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/ads/ThreadDispatcher.h"
#include "game/analytics/Analytics.h"
#include "sdk/ads/admob_sandbox.h"
#include "sdk/ads/max_sandbox.h"

namespace ads_testing {

inline sdk::ServiceConfig TestConfig() {
    sdk::ServiceConfig config;
    config.max.sdkKey = sdk::SecretText(std::string(80, 'k') + "_-0aZ9");
    config.max.adUnits = {"max-banner", "max-inter", "max-rewarded", "", ""};
    config.admob.appId = "admob-app";
    config.admob.adUnits = {"admob-banner", "admob-inter", "admob-rewarded", "admob-open",
                            "admob-mrec"};
    config.admob.lowEndAdUnits = {"low-banner", "low-inter", "", "low-open", ""};
    config.adTestDeviceIds = {"TEST-DEVICE"};
    return config;
}

// The ad object on two sandbox networks, with the network clock and the game clock moved
// together in frames of 0.1 s so every delay lands on a known frame.
class AdsRig : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.1;

    void SetUp() override {
        ThreadDispatcher::Clear();
        AdsServiceLinks::Reset();
        AdsManager::adTimer = 0;
        engine::Haptics::SetEnabled(true);
        SetMemory(8192, 2048);
        Analytics::SetFirebaseReady(true);
        analyticsClient_ = Analytics::AddClient([this](const Analytics::Event& event) {
            if (event.service == "firebase") firebaseEvents.push_back(event.name);
        });
    }
    void TearDown() override {
        Analytics::RemoveClient(analyticsClient_);
        Analytics::SetFirebaseReady(false);
        ThreadDispatcher::Clear();
        AdsServiceLinks::Reset();
    }

    // A free figure of -1: the system does not say.
    static void SetMemory(int totalMB, int freeMB) {
        engine::DeviceProfile profile;
        profile.totalMemoryMB = totalMB;
        profile.freeMemoryOverrideMB = freeMB;
        if (freeMB < 0) profile.meminfoPath = "/nonexistent/meminfo";
        engine::Device::SetProfile(profile);
    }

    // Builds the ad object; Initialize() is left to the test or done here.
    // The defaults are one lasting object, not a temporary per call: GCC 12 takes the strings
    // of a defaulted settings temporary for uninitialised when optimising.
    static const sdk::AdSandboxSettings& DefaultSettings() {
        static const sdk::AdSandboxSettings defaults;
        return defaults;
    }
    void Start(const sdk::AdSandboxSettings& maxSettings = DefaultSettings(),
               const sdk::AdSandboxSettings& admobSettings = DefaultSettings(),
               bool initialize = true) {
        sdk::SandboxOptions options{clock, &mainQueue};
        max = std::make_unique<sdk::MaxSandbox>(maxSettings, options);
        admob = std::make_unique<sdk::AdMobSandbox>(config.admob.appId, admobSettings, options);
        manager = CreateAdsManager(world(), {max.get(), admob.get(), &config, clock, &mainQueue});
        maxController = manager->MaxController;
        admobController = manager->AdMobController;
        appOpen = manager->appOpenAdController;
        world().Tick(kFrame);
        if (initialize) manager->Initialize();
    }

    void Frame() {
        clock->Advance(static_cast<int64_t>(kFrame * 1000));
        max->WaitIdle();
        admob->WaitIdle();
        world().Tick(kFrame);
    }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) Frame();
    }
    // Plays frames until the game clock reads `time`.
    void RunUntil(double time) {
        while (engine::Time::timeAsDouble() < time - kFrame / 2) Frame();
    }
    // Plays until `done` holds, for at most `seconds`.
    template <typename F>
    bool RunUntilTrue(F done, double seconds = 30) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    engine::World& world() { return *world_; }

    std::shared_ptr<sdk::ManualClock> clock = std::make_shared<sdk::ManualClock>(1'700'000'000'000);
    sdk::MainThreadQueue mainQueue;
    sdk::ServiceConfig config = TestConfig();
    std::unique_ptr<sdk::MaxSandbox> max;
    std::unique_ptr<sdk::AdMobSandbox> admob;
    // Declared after the networks, so the ad object goes before them.
    std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
    AdsManager* manager = nullptr;
    ApplovinMaxController* maxController = nullptr;
    GoogleAdMobController* admobController = nullptr;
    AppOpenAdController* appOpen = nullptr;
    std::vector<std::string> firebaseEvents;

  private:
    int analyticsClient_ = 0;
};

}  // namespace ads_testing
