#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where every play event goes. Each name is handed to the analytics services in the form each
// expects: the plain name (LogFirebase), one nested-JSON custom event (LogAppMetrica), or a
// progression event whose levels are the name's parts (LogGAStart / LogGAComplete).
// Names follow "L1_Mud1_Comp" (level, subject, action); replays from the clean list carry
// the prefix "CleanList_". Empty names are dropped.
class Analytics {
  public:
    Analytics() = delete;

    // One delivered event, as the services receive it.
    struct Event {
        std::string service;  // "firebase", "appmetrica" or "gameanalytics"
        std::string name;     // firebase: the name; appmetrica: "GameData"; GA: status
        std::string payload;  // appmetrica: the JSON text; GA: levels joined by ':'
        std::vector<std::string> parameters;  // firebase parameters as "key=value"
    };
    using Client = std::function<void(const Event&)>;

    // The services the events go to; the app's service start-up adds them. Returns an id.
    static int AddClient(Client client);
    static void RemoveClient(int id);

    // Firebase only takes events once its start-up check has finished; until then they are
    // dropped, as the service has no queue.
    static void SetFirebaseReady(bool ready);
    static bool FirebaseReady();

    static void LogFirebase(std::string_view eventName,
                            const std::vector<std::string>& property = {});
    static void LogAppMetrica(std::string_view eventName);
    static void LogGAStart(std::string_view eventName);
    static void LogGAComplete(std::string_view eventName);

    // The three calls a chore makes for one of its events, started or completed.
    static void LogTaskStarted(std::string_view eventName);
    static void LogTaskCompleted(std::string_view eventName);

    // {"L1":{"Mud1":"Comp"}} for "L1_Mud1_Comp"; a name without '_' gives the bare quoted name.
    static std::string NestedJson(std::string_view eventName);
    // The progression levels GameAnalytics gets: all parts but the action, for names of 2 to 4
    // parts; nothing otherwise.
    static std::vector<std::string> ProgressionLevels(std::string_view eventName);

  private:
    static void LogGA(std::string_view eventName, const char* status);
};
