#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

// A tuning preset. Kept for the scene's sake; the game reads none of its values.
struct GameConfiguration {
    std::string CurrentConfigId;
    float AdTimer = 0;
    bool isShowAd = true;
    int configurationType = 0;
};

// Applies the remote delay between interstitials to the ad orchestrator.
class GameConfigurationManager : public engine::Component {
  public:
    int adconfigurationID = 0;  // the last ad delay applied
    std::vector<GameConfiguration> adConfigurations;
    std::vector<GameConfiguration> gameConfigurations;
    GameConfiguration activeAdConfiguration;
    GameConfiguration activeGameConfiguration;

    void ApplyAdDelayConfiguration(int id);

    const char* TypeName() const override { return "GameConfigurationManager"; }
};
