/*
 * Records the latest ad delay and passes it on, in seconds, to AdsManager if there is one.
 */
#include "game/ads/GameConfigurationManager.h"

#include <string>

#include "engine/core/log.h"
#include "game/ads/AdsManager.h"

void GameConfigurationManager::ApplyAdDelayConfiguration(int id) {
    adconfigurationID = id;
    if (AdsManager::instance) AdsManager::instance->SetUpAdDelay(static_cast<float>(id));
    engine::Log::Info("ADconfigurationID : " + std::to_string(id));
}
