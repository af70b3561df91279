/*
 * Passes game events to the analytics services and tells registered clients about the Firebase and
 * GameAnalytics ones. Firebase gets an event name whole, AppMetrica gets its underscore-separated
 * parts, and GameAnalytics gets the parts without the last, with start or complete sent as a
 * status. Services and clients sit in one shared state, not in a component. UseServices has to
 * come before Initialize, which otherwise finds no GameAnalytics service to start.
 */
#include "game/analytics/Analytics.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/listeners.h"
#include "engine/core/log.h"
#include "game/analytics/AppmetricaAnalytics.h"
#include "game/analytics/FirebaseAnalyticsManager.h"
#include "game/base/PlayerPrefsManager.h"
#include "sdk/analytics/game_analytics.h"

namespace {

struct Clients {
    engine::Listeners<void(const Analytics::Event&)> clients;
    Analytics::Services services;
};

// A function-local static is built on first use, so code running during static initialisation can
// already register clients or services.
Clients& State() {
    static Clients clients;
    return clients;
}

// Empty parts are kept: "A__B" gives "A", "" and "B", and an empty name gives one empty part, so
// the result is never empty. For the last part cut is npos, and the oversized length makes substr
// stop at the end of the name.
std::vector<std::string> SplitParts(std::string_view name) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t cut = name.find('_', start);
        parts.emplace_back(name.substr(start, cut - start));
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    return parts;
}

// Numbers go through to_string, which writes a double with six decimals: 0.0125 becomes
// "0.012500".
std::string ParameterText(const sdk::FirebaseParameter& parameter) {
    return parameter.name + "=" +
           std::visit(
               [](const auto& v) -> std::string {
                   if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                       return v;
                   else
                       return std::to_string(v);
               },
               parameter.value);
}

}  // namespace

void Analytics::OnEnable() {
    for (const auto& object : _androidObjects)
        if (engine::GameObject* o = object.Get()) o->SetActive(true);
}

void Analytics::UseServices(Services services) {
    State().services = services;
}
const Analytics::Services& Analytics::services() {
    return State().services;
}

void Analytics::Initialize() {
    FirebaseAnalyticsManager::Initialize();
    if (sdk::GameAnalytics* ga = services().gameAnalytics) ga->Initialize();
}

int Analytics::AddClient(Client client) {
    return State().clients.Add(std::move(client));
}

void Analytics::RemoveClient(int id) {
    State().clients.Remove(id);
}

void Analytics::Notify(const Event& event) {
    State().clients.Raise(event);
}

void Analytics::SetFirebaseReady(bool ready) {
    FirebaseAnalyticsManager::initialized = ready;
}
bool Analytics::FirebaseReady() {
    return FirebaseAnalyticsManager::initialized;
}

// Each text is split at its first equals sign, so "a=b=c" becomes the name "a" with the value
// "b=c". A text without one becomes a name with an empty value.
void Analytics::LogFirebase(std::string_view eventName, const std::vector<std::string>& property) {
    std::vector<sdk::FirebaseParameter> parameters;
    for (const std::string& p : property) {
        const size_t eq = p.find('=');
        parameters.emplace_back(p.substr(0, eq), eq == std::string::npos ? "" : p.substr(eq + 1));
    }
    LogFirebase(eventName, parameters);
}

void Analytics::LogFirebase(std::string_view eventName,
                            const std::vector<sdk::FirebaseParameter>& property) {
    if (eventName.empty()) return;
    // Clients hear of the event only if LogEvent reports success, while the log line below is
    // written either way.
    if (FirebaseAnalyticsManager::LogEvent(eventName, property)) {
        std::vector<std::string> texts;
        for (const auto& p : property) texts.push_back(ParameterText(p));
        Notify({"firebase", std::string(eventName), {}, std::move(texts)});
    }
    engine::Log::Info("$$$" + std::string(eventName));
}

void Analytics::LogAppMetrica(std::string_view eventName) {
    if (eventName.empty()) return;
    engine::Log::Info("[PROGRESSION]: " + std::string(eventName));
    // "Level_3_Start" is sent as the parts "Level", "3" and "Start".
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::AnalyticsType::GameData,
                                           SplitParts(eventName));
}

void Analytics::LogGAStart(std::string_view eventName) {
    LogGA(eventName, false);
}
void Analytics::LogGAComplete(std::string_view eventName) {
    LogGA(eventName, true);
}

void Analytics::LogGA(std::string_view eventName, bool complete) {
    if (eventName.empty()) return;
    const std::vector<std::string> levels = ProgressionLevels(eventName);
    // A name with too few or too many parts is dropped here without a message, though
    // LogTaskStarted and LogTaskCompleted still send it to the other services.
    if (levels.empty()) return;
    const sdk::ProgressionStatus status =
        complete ? sdk::ProgressionStatus::Complete : sdk::ProgressionStatus::Start;
    // The check above guarantees the first level; absent second and third levels are sent as empty
    // strings.
    if (sdk::GameAnalytics* ga = services().gameAnalytics)
        ga->NewProgressionEvent(status, levels[0], levels.size() > 1 ? levels[1] : "",
                                levels.size() > 2 ? levels[2] : "");
    std::string joined;
    for (const std::string& level : levels) joined += (joined.empty() ? "" : ":") + level;
    // Clients are told even when no GameAnalytics service is set. They get the levels joined by
    // colons, such as "Level:3".
    Notify({"gameanalytics", complete ? "Complete" : "Start", joined, {}});
}

// An empty name stays empty and gets no prefix, so the logging methods still ignore it.
std::string Analytics::PlayEventName(std::string_view eventName) {
    if (eventName.empty() || !PlayerPrefsManager::IsCleanListActive())
        return std::string(eventName);
    return "CleanList_" + std::string(eventName);
}

void Analytics::LogTaskStarted(std::string_view eventName) {
    LogFirebase(eventName);
    LogAppMetrica(eventName);
    LogGAStart(eventName);
}

// Completion is decided by calling this method, not by the name: GameAnalytics drops the name's
// last part whatever it says.
void Analytics::LogTaskCompleted(std::string_view eventName) {
    LogFirebase(eventName);
    LogAppMetrica(eventName);
    LogGAComplete(eventName);
}

void Analytics::SendRevenueAdmob(const sdk::AdMobAdValue* admobAd, const std::string& adUnitID,
                                 const std::string& adFormat) {
    if (!admobAd) return;
    // The amount arrives in millionths of the currency unit, so 12500 micros are reported as
    // 0.0125.
    const std::vector<sdk::FirebaseParameter> parameters{
        {"ad_platform", "Admob"},
        {"ad_source", "Admob_Native"},
        {"ad_unit_name", adFormat + "_" + adUnitID},
        {"ad_format", "Admob_" + adFormat},
        {"value", static_cast<double>(admobAd->valueMicros) / 1000000.0},
        {"currency", admobAd->currencyCode},
    };
    // Straight to the service, as the other network's revenue goes, not through LogFirebase.
    if (sdk::FirebaseAnalytics* service = services().firebase)
        service->LogEvent("ad_impression", parameters);
    std::vector<std::string> texts;
    for (const auto& p : parameters) texts.push_back(ParameterText(p));
    // Unlike in LogFirebase, clients are told whether or not a Firebase service was there to take
    // the event.
    Notify({"firebase", "ad_impression", {}, std::move(texts)});
}

// Splits the name exactly as LogAppMetrica does, so both work from the same levels.
std::string Analytics::NestedJson(std::string_view eventName) {
    std::string json;
    AppmetricaAnalytics::WriteNestedJson(SplitParts(eventName), json);
    return json;
}

// Two to four parts leave one to three levels: "World_2_Start" gives "World" and "2". A single
// word or five parts gives an empty list, which LogGA takes as nothing to send.
std::vector<std::string> Analytics::ProgressionLevels(std::string_view eventName) {
    std::vector<std::string> parts = SplitParts(eventName);
    if (parts.size() < 2 || parts.size() > 4) return {};
    parts.pop_back();  // the action travels as the status
    return parts;
}

void Analytics::Bind(engine::ClassBuilder<Analytics>& c) {
    c.Field("_androidObjects", &Analytics::_androidObjects)
        .Field("_iOSObjects", &Analytics::_iOSObjects);
}

ENGINE_REGISTER(Analytics)

void Analytics::LogScreenEvent(std::string_view eventName) {
    // GameAnalytics is left out because its events here need a start or complete status, and a
    // screen event has neither.
    LogFirebase(eventName);
    LogAppMetrica(eventName);
}
