#include "game/analytics/Analytics.h"

#include <map>

#include "engine/core/log.h"

namespace {

struct Clients {
    std::map<int, Analytics::Client> byId;
    int nextId = 1;
    bool firebaseReady = false;
};

Clients& State() {
    static Clients clients;
    return clients;
}

void Deliver(const Analytics::Event& event) {
    // A copy: a client may add or remove clients while it is told.
    const auto clients = State().byId;
    for (const auto& [id, client] : clients) client(event);
}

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

}  // namespace

int Analytics::AddClient(Client client) {
    const int id = State().nextId++;
    State().byId.emplace(id, std::move(client));
    return id;
}

void Analytics::RemoveClient(int id) {
    State().byId.erase(id);
}

void Analytics::SetFirebaseReady(bool ready) {
    State().firebaseReady = ready;
}
bool Analytics::FirebaseReady() {
    return State().firebaseReady;
}

void Analytics::LogFirebase(std::string_view eventName, const std::vector<std::string>& property) {
    if (eventName.empty()) return;
    if (State().firebaseReady) Deliver({"firebase", std::string(eventName), {}, property});
    engine::Log::Info("$$$" + std::string(eventName));
}

void Analytics::LogAppMetrica(std::string_view eventName) {
    if (eventName.empty()) return;
    engine::Log::Info("[PROGRESSION]: " + std::string(eventName));
    Deliver({"appmetrica", "GameData", NestedJson(eventName), {}});
}

void Analytics::LogGAStart(std::string_view eventName) {
    LogGA(eventName, "Start");
}
void Analytics::LogGAComplete(std::string_view eventName) {
    LogGA(eventName, "Complete");
}

void Analytics::LogGA(std::string_view eventName, const char* status) {
    if (eventName.empty()) return;
    const std::vector<std::string> levels = ProgressionLevels(eventName);
    if (levels.empty()) return;
    std::string joined;
    for (const std::string& level : levels) joined += (joined.empty() ? "" : ":") + level;
    Deliver({"gameanalytics", status, joined, {}});
}

void Analytics::LogTaskStarted(std::string_view eventName) {
    LogFirebase(eventName);
    LogAppMetrica(eventName);
    LogGAStart(eventName);
}

void Analytics::LogTaskCompleted(std::string_view eventName) {
    LogFirebase(eventName);
    LogAppMetrica(eventName);
    LogGAComplete(eventName);
}

std::string Analytics::NestedJson(std::string_view eventName) {
    const std::vector<std::string> parts = SplitParts(eventName);
    std::string json;
    for (size_t i = 0; i + 1 < parts.size(); ++i) json += "{\"" + parts[i] + "\":";
    json += "\"" + parts.back() + "\"";
    json.append(parts.size() - 1, '}');
    return json;
}

std::vector<std::string> Analytics::ProgressionLevels(std::string_view eventName) {
    std::vector<std::string> parts = SplitParts(eventName);
    if (parts.size() < 2 || parts.size() > 4) return {};
    parts.pop_back();  // the action travels as the status
    return parts;
}
