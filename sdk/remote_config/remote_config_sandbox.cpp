/*
 * Plays the remote config service in-process, with answers taken from a JSON file or set in code.
 * Values move through three maps: a successful fetch fills `fetched`, Activate copies that to
 * `active`, and GetValue reads `active` first and `defaults` second. Each answer waits out its
 * delay on the service thread and then runs from the main queue, where the fetch and activation
 * state changes. One mutex guards that state and is released before a caller's callback runs.
 */
#include "sdk/remote_config/remote_config_sandbox.h"

#include <charconv>
#include <chrono>
#include <mutex>

#include "engine/core/log.h"
#include "sdk/core/data_file.h"
#include "sdk/core/json_fields.h"
#include "sdk/core/sandbox_flags.h"
#include "sdk/core/sandbox_limits.h"
#include "sdk/core/sdk_thread.h"

namespace sdk {

using nlohmann::json;

namespace {

int64_t WallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Accepts the text only if the whole of it is one number that fits T. For an integer "45" passes,
// while "4.5" stops at the point and "45 " at the space, so ptr falls short of end. Leading spaces
// and a plus sign are refused too, since from_chars skips neither.
template <typename T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

double ConfigValue::DoubleValue() const {
    double value = 0;
    return ParseWhole(text, value) ? value : 0;
}

int64_t ConfigValue::LongValue() const {
    int64_t value = 0;
    return ParseWhole(text, value) ? value : 0;
}

// The match is exact and case-sensitive, so "True" and "2" both read as false.
bool ConfigValue::BooleanValue() const {
    return text == "true" || text == "1" || text == "yes" || text == "on";
}

// Builds the server from defaults and overwrites what the document gives. Faulty entries are
// gathered in `problems` and logged together at the end, so one bad entry does not cost the
// others.
RemoteConfigServer RemoteConfigServer::FromJson(const json& document, const std::string& file) {
    RemoteConfigServer server;
    std::vector<std::string> problems;
    JsonFields f(document, "", problems);
    if (f.Has("fetch")) {
        // An unknown word is recorded as a problem and leaves the outcome at its default, Success.
        std::string outcome = f.String("fetch");
        if (outcome == "success")
            server.outcome = FetchOutcome::Success;
        else if (outcome == "failure")
            server.outcome = FetchOutcome::Failure;
        else if (outcome == "throttled")
            server.outcome = FetchOutcome::Throttled;
        else if (outcome == "pending")
            server.outcome = FetchOutcome::Pending;
        else
            f.Problem("fetch", "expected success, failure, throttled or pending");
    }
    server.latencyMs = f.Integer("latencyMs", server.latencyMs, 0, kMaxSandboxLatencyMs);
    server.throttleSeconds =
        f.Integer("throttleSeconds", server.throttleSeconds, 0, kMaxThrottleSeconds);
    if (const json* values = f.Object("values")) {
        JsonFields v(*values, "values", problems);
        // Values are kept as text whatever their JSON type, because ConfigValue parses on reading:
        // 1 becomes "1" and true becomes "true". Null, arrays and objects are reported and left
        // out.
        for (auto it = values->begin(); it != values->end(); ++it) {
            if (it->is_string())
                server.values[it.key()] = it->get<std::string>();
            else if (it->is_number() || it->is_boolean())
                server.values[it.key()] = it->dump();
            else
                v.Problem(it.key(), "expected a text, a number or true/false");
        }
    }
    f.RejectUnknown({"fetch", "latencyMs", "throttleSeconds", "values"});
    LogProblems(file, problems);
    return server;
}

// State shared between the sandbox object and the answers still on their way. Answers hold it
// weakly, so they neither keep it alive nor run once it is gone.
struct RemoteConfigSandbox::Shared : std::enable_shared_from_this<RemoteConfigSandbox::Shared> {
    MainThreadQueue* main = nullptr;
    mutable std::mutex mutex;
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> fetched;
    bool fetchedUnactivated = false;
    std::map<std::string, std::string> active;
    ConfigInfo info;
    std::optional<RemoteConfigServer> server;
    std::optional<FetchOutcome> outcome;
    std::unique_ptr<SdkThread> thread;

    // Carries an answer through the service thread, for the delay, and on to the main queue. It
    // takes no lock on `mutex`, so it may be called with that held; an answer that touches the
    // state must lock it itself. After Shutdown the post is dropped and the answer never comes.
    void OnMain(int64_t delayMs, std::function<void(Shared&)> answer) {
        std::weak_ptr<Shared> weak = weak_from_this();
        MainThreadQueue* queue = main;
        // Only the weak pointer travels through the service thread. A strong one could make that
        // thread the last owner, and destroying Shared there would have the thread join itself.
        thread->PostAfter(delayMs, [weak, queue, answer = std::move(answer)] {
            queue->Post([weak, answer] {
                if (auto self = weak.lock()) answer(*self);
            });
        });
    }
    // The server this fetch talks to: the one set in code, else the file; none when neither.
    std::optional<RemoteConfigServer> CurrentServer() const;
    FetchResult Apply(std::optional<RemoteConfigServer> server, FetchOutcome outcome);
};

// A server set in code wins even over the offline flag. The lock covers only that check, so the
// file is read without holding up other callers.
std::optional<RemoteConfigServer> RemoteConfigSandbox::Shared::CurrentServer() const {
    {
        std::lock_guard lock(mutex);
        if (server) return server;
    }
    if (GetSandboxFlags().offline) {
        engine::Log::Info("Offline: the remote config fetch fails");
        return std::nullopt;
    }
    const std::string file = DataFile(kRemoteConfigFileName).string();
    json document;
    std::string error;
    switch (ReadJsonFile(file, document, error)) {
        case FileRead::Missing:
            engine::Log::Info(file + " not found: remote config fetches fail as if offline");
            return std::nullopt;
        case FileRead::Broken:
            engine::Log::Error(file + ": " + error + "; the remote config fetch fails");
            return std::nullopt;
        case FileRead::Ok:
            break;
    }
    return RemoteConfigServer::FromJson(document, file);
}

// Records the outcome of a fetch when its answer arrives and builds the result for the caller. A
// failed or throttled fetch leaves `fetched`, its activation flag and fetchTimeMs as the last
// success set them.
FetchResult RemoteConfigSandbox::Shared::Apply(std::optional<RemoteConfigServer> answering,
                                               FetchOutcome result) {
    std::lock_guard lock(mutex);
    int64_t now = WallClockMs();
    switch (result) {
        case FetchOutcome::Success:
            // The whole map is replaced, so a key the server no longer sends disappears at the
            // next activation. With success forced and no server there is nothing to send, and the
            // map becomes empty.
            fetched = answering ? answering->values : std::map<std::string, std::string>{};
            fetchedUnactivated = true;
            info.lastFetchStatus = LastFetchStatus::Success;
            info.lastFetchFailureReason = FetchFailureReason::Invalid;
            info.fetchTimeMs = now;
            return {};
        case FetchOutcome::Pending:
            info.lastFetchStatus = LastFetchStatus::Pending;
            return {};
        case FetchOutcome::Throttled:
            info.lastFetchStatus = LastFetchStatus::Failure;
            info.lastFetchFailureReason = FetchFailureReason::Throttled;
            // Seconds to milliseconds: with now at 1,000,000 and 60 seconds of throttling, the end
            // is 1,060,000. Without a server an hour is used.
            info.throttledEndTimeMs =
                now + (answering ? answering->throttleSeconds : 3600) * int64_t{1000};
            return {false, true, "Fetch throttled"};
        case FetchOutcome::Failure:
            break;
    }
    info.lastFetchStatus = LastFetchStatus::Failure;
    info.lastFetchFailureReason = FetchFailureReason::Error;
    return {false, true, answering ? "Fetch failed" : "Server unreachable"};
}

RemoteConfigSandbox::RemoteConfigSandbox(SandboxOptions options)
    : shared_(std::make_shared<Shared>()) {
    shared_->main = &MainQueueOf(options);
    shared_->thread = std::make_unique<SdkThread>("remote config", std::move(options.clock));
}

RemoteConfigSandbox::~RemoteConfigSandbox() {
    Shutdown();
}

void RemoteConfigSandbox::Shutdown() {
    shared_->thread->Stop();
}

// Replaces all earlier defaults at once; GetValue sees the new ones before onDone is called.
void RemoteConfigSandbox::SetDefaults(std::map<std::string, std::string> defaults,
                                      std::function<void()> onDone) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->defaults = std::move(defaults);
    }
    shared_->OnMain(0, [onDone](Shared&) {
        if (onDone) onDone();
    });
}

void RemoteConfigSandbox::Fetch(int64_t cacheExpirationSeconds,
                                std::function<void(const FetchResult&)> onDone) {
    {
        std::lock_guard lock(shared_->mutex);
        const ConfigInfo& info = shared_->info;
        // The last fetch must have succeeded: a failure since then sends the next call to the
        // server however recent the success. With an expiration of 60 seconds, a success 59,999 ms
        // old is reused and one 60,000 ms old is not. Reuse changes no state, so it gives Activate
        // nothing new.
        if (cacheExpirationSeconds > 0 && info.lastFetchStatus == LastFetchStatus::Success &&
            WallClockMs() - info.fetchTimeMs < cacheExpirationSeconds * 1000) {
            shared_->OnMain(0, [onDone](Shared&) {
                if (onDone) onDone(FetchResult{});
            });
            return;
        }
    }
    // Called with the mutex free, because CurrentServer locks it itself.
    std::optional<RemoteConfigServer> server = shared_->CurrentServer();
    FetchOutcome outcome;
    {
        std::lock_guard lock(shared_->mutex);
        // An outcome set in code comes first, then the server's own, then Failure when there is no
        // server. It is settled here, so a later SetFetchOutcome does not touch a fetch already
        // under way.
        outcome = shared_->outcome.value_or(server ? server->outcome : FetchOutcome::Failure);
    }
    shared_->OnMain(server ? server->latencyMs : 0, [server, outcome, onDone](Shared& s) {
        FetchResult result = s.Apply(server, outcome);
        if (onDone) onDone(result);
    });
}

void RemoteConfigSandbox::Activate(std::function<void(bool)> onDone) {
    shared_->OnMain(0, [onDone](Shared& s) {
        bool activated;
        {
            std::lock_guard lock(s.mutex);
            // A second Activate with no successful fetch in between reports false. Newness means a
            // fetch succeeded, not that its values differ.
            activated = s.fetchedUnactivated;
            if (activated) s.active = s.fetched;
            s.fetchedUnactivated = false;
        }
        // Off the lock, since the callback may well call GetValue, which takes the same mutex.
        if (onDone) onDone(activated);
    });
}

// Fetched values that are not yet activated are not visible here. A key found in neither map gives
// an empty text marked StaticValue.
ConfigValue RemoteConfigSandbox::GetValue(const std::string& key) const {
    std::lock_guard lock(shared_->mutex);
    if (auto it = shared_->active.find(key); it != shared_->active.end())
        return {it->second, ValueSource::RemoteValue};
    if (auto it = shared_->defaults.find(key); it != shared_->defaults.end())
        return {it->second, ValueSource::DefaultValue};
    return {};
}

ConfigInfo RemoteConfigSandbox::Info() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->info;
}

void RemoteConfigSandbox::SetServer(std::optional<RemoteConfigServer> server) {
    std::lock_guard lock(shared_->mutex);
    shared_->server = std::move(server);
}

void RemoteConfigSandbox::SetFetchOutcome(std::optional<FetchOutcome> outcome) {
    std::lock_guard lock(shared_->mutex);
    shared_->outcome = outcome;
}

// Waits for the service thread only; answers it has handed to the main queue may still be waiting
// there.
void RemoteConfigSandbox::WaitIdle() {
    shared_->thread->WaitIdle();
}

}  // namespace sdk
