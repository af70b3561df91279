#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "sdk/remote_config/remote_config.h"

class GameConfigurationManager;

// Fetches the one remote tuning value, the delay between interstitials ("AdDelay"), once per
// run as soon as the analytics service is ready. A failed fetch leaves the built-in delay.
class FirebaseRemoteConfig : public engine::Component {
  public:
    std::string id;
    float androidVersion = 0;
    float iOSVersion = 0;
    bool isInitialized = false;

    // The service, the app's version string and where the delay goes (null: the first
    // GameConfigurationManager of the world when the values arrive).
    void Setup(sdk::RemoteConfig* remoteConfig, std::string appVersion,
               GameConfigurationManager* configurationManager = nullptr);

    float currentVersion() const { return androidVersion; }

    void Start() override;

    const char* TypeName() const override { return "FirebaseRemoteConfig"; }

  private:
    engine::Routine WaitForFirebaseThenConfigure();
    void SetDefaultsThenFetch();
    void FetchDataAsync();
    void FetchComplete(const sdk::FetchResult& result);
    void ApplyFetchedValues();

    sdk::RemoteConfig* remoteConfig_ = nullptr;
    std::string appVersion_;
    GameConfigurationManager* configurationManager_ = nullptr;
};
