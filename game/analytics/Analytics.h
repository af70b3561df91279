#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "sdk/ads/admob_sdk.h"
#include "sdk/analytics/firebase_analytics.h"

namespace sdk {
class AppMetrica;
class GameAnalytics;
}  // namespace sdk

// Where every play event goes. Each name is handed to the analytics services in the form each
// expects: the plain name (LogFirebase), one nested-JSON custom event (LogAppMetrica), or a
// progression event whose levels are the name's parts (LogGAStart / LogGAComplete).
// Names follow "L1_Mud1_Comp" (level, subject, action); replays from the clean list carry
// the prefix "CleanList_". Empty names are dropped.
//
// As a scene component it switches on the services' support objects of this platform.
class Analytics : public engine::Component {
    ENGINE_COMPONENT(Analytics, "Analytics")

    std::vector<engine::Ref<engine::GameObject>> _androidObjects;
    std::vector<engine::Ref<engine::GameObject>> _iOSObjects;  // left alone here

    void OnEnable() override;

    // The service clients the events go to; the app services connect them at start.
    struct Services {
        sdk::FirebaseAnalytics* firebase = nullptr;
        sdk::AppMetrica* appMetrica = nullptr;
        sdk::GameAnalytics* gameAnalytics = nullptr;
    };
    static void UseServices(Services services);
    static const Services& services();

    // Starts Firebase, then GameAnalytics. Called once, by the app services' start-up.
    static void Initialize();

    // One delivered event, as the services receive it, for listeners (tests, tools).
    struct Event {
        std::string service;  // "firebase", "appmetrica" or "gameanalytics"
        std::string name;     // firebase: the name; appmetrica: "GameData"; GA: status
        std::string payload;  // appmetrica: the JSON text; GA: levels joined by ':'
        std::vector<std::string> parameters;  // firebase parameters as "key=value"
    };
    using Client = std::function<void(const Event&)>;

    // Listeners told of every delivered event. Returns an id.
    static int AddClient(Client client);
    static void RemoveClient(int id);
    static void Notify(const Event& event);

    // Firebase only takes events once its start-up check has finished; until then they are
    // dropped, as the service has no queue. Setting it by hand is for tests.
    static void SetFirebaseReady(bool ready);
    static bool FirebaseReady();

    static void LogFirebase(std::string_view eventName,
                            const std::vector<std::string>& property = {});
    static void LogFirebase(std::string_view eventName,
                            const std::vector<sdk::FirebaseParameter>& property);
    static void LogAppMetrica(std::string_view eventName);
    static void LogGAStart(std::string_view eventName);
    static void LogGAComplete(std::string_view eventName);

    // The name a play event is sent under: while the player replays a stage from the clean
    // list it carries the prefix "CleanList_". An empty name stays empty.
    static std::string PlayEventName(std::string_view eventName);

    // The three calls a chore makes for one of its events, started or completed.
    // The report of an event on a screen (an offer shown, a star tapped): Firebase without
    // parameters, then AppMetrica.
    static void LogScreenEvent(std::string_view eventName);

    static void LogTaskStarted(std::string_view eventName);
    static void LogTaskCompleted(std::string_view eventName);

    // The "ad_impression" revenue report of one AdMob paid event; adFormat is the ad kind's
    // name ("Banner", "Interstitial"...).
    static void SendRevenueAdmob(const sdk::AdMobAdValue* admobAd, const std::string& adUnitID,
                                 const std::string& adFormat);

    // {"L1":{"Mud1":"Comp"}} for "L1_Mud1_Comp"; a name without '_' gives the bare quoted name.
    static std::string NestedJson(std::string_view eventName);
    // The progression levels GameAnalytics gets: all parts but the action, for names of 2 to 4
    // parts; nothing otherwise.
    static std::vector<std::string> ProgressionLevels(std::string_view eventName);

  private:
    static void LogGA(std::string_view eventName, bool complete);
};
