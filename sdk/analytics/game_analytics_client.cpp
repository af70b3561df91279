/*
 * Turns level progression and AdMob banner earnings into journal entries for the game analytics
 * service. One shared flag gates both paths: Initialize() raises it once both keys are present,
 * and until then progression events are dropped with a warning and paid impressions without one.
 * Banner observers hold their own references to the journal and the flag, so they do not depend on
 * the client staying alive.
 */
#include "sdk/analytics/game_analytics_client.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "sdk/ads/admob_sdk.h"

namespace sdk {

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "?";
}

GameAnalyticsClient::GameAnalyticsClient(std::shared_ptr<Journal> journal, SecretText gameKey,
                                         SecretText secretKey)
    : journal_(std::move(journal)),
      gameKey_(std::move(gameKey)),
      secretKey_(std::move(secretKey)) {}

void GameAnalyticsClient::Initialize() {
    // The keys are set only in the constructor, so a client built without one of them stays
    // uninitialised however often this is called.
    if (gameKey_.empty() || secretKey_.empty()) {
        engine::Log::Error(
            "gameanalytics: no game key or secret key in the service configuration; "
            "progression events are dropped");
        return;
    }
    initializedFlag_->store(true);
}

void GameAnalyticsClient::NewProgressionEvent(ProgressionStatus status,
                                              const std::string& progression01,
                                              const std::string& progression02,
                                              const std::string& progression03) {
    std::string name = ProgressionStatusName(status);
    if (!initializedFlag_->load()) {
        engine::Log::Warning("gameanalytics: \"" + name + ":" + progression01 +
                             "\" came before initialisation and was dropped");
        return;
    }
    if (!journal_) return;
    nlohmann::ordered_json object;
    object["status"] = ProgressionStatusName(status);
    object["progression01"] = progression01;
    name += ":" + progression01;
    // The levels nest: a third level given without a second is left out of both the name and the
    // JSON. Start with "L1" and "Mud1" gives the name "Start:L1:Mud1" and the fields status,
    // progression01 and progression02.
    if (!progression02.empty()) {
        object["progression02"] = progression02;
        name += ":" + progression02;
        if (!progression03.empty()) {
            object["progression03"] = progression03;
            name += ":" + progression03;
        }
    }
    journal_->Append(journal_service::kGameAnalytics, name, object.dump());
}

void GameAnalyticsClient::SubscribeAdMobImpressions(const std::string& adUnitId,
                                                    AdMobBannerView& view) {
    // The observer runs on the ad SDK's thread and may outlive this client's caller: it holds
    // the journal and reads the flag, both safe from any thread.
    view.AddPaidObserver([journal = journal_, initialized = initializedFlag_,
                          adUnitId](const AdMobAdValue& value) {
        // The flag is read at each impression, not at subscription, so a banner subscribed before
        // Initialize() starts counting once that succeeds.
        if (!journal || !initialized->load()) return;
        nlohmann::ordered_json object;
        object["adUnit"] = adUnitId;
        object["format"] = "banner";
        // Micros are millionths of the currency unit: 2500 becomes 0.0025.
        object["value"] = static_cast<double>(value.valueMicros) / 1e6;
        object["currency"] = value.currencyCode;
        journal->Append(journal_service::kGameAnalytics, "Impression:admob:banner", object.dump());
    });
}

}  // namespace sdk
