/*
 * Drives the remote config sandbox through fetch, activate and read, with a JSON file in a
 * temporary data folder deciding how the server answers. Callbacks reach a test only when it runs
 * the main-thread queue, so the fixture's helpers wait for the sandbox and then pump that queue
 * before looking at a result. Fetched values stay out of sight until activated; until then a key
 * reads its default, or an empty static value. Latency runs on a manual clock, while fetch and
 * throttle times are compared with the system clock.
 */
#include "sdk/remote_config/remote_config_sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "sdk/sdk_test_support.h"

namespace sdk {
namespace {

using sdk_testing::TempDataFolder;

// Wall-clock milliseconds since the Unix epoch, the scale on which the sandbox's fetch and
// throttle times are checked.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class RemoteConfigSandboxTest : public ::testing::Test {
  protected:
    // The order matters: waiting first lets the work post its callbacks, and running the queue
    // then delivers them. Swapped, the callbacks would stay queued.
    void Settle() {
        config_.WaitIdle();
        main_.RunPending();
    }
    // The callback writes to a local, which works because Settle runs it before the return. With
    // no answer the caller gets a faulted result instead of an exception from an empty optional.
    FetchResult FetchNow(int64_t cacheSeconds = 0) {
        std::optional<FetchResult> result;
        config_.Fetch(cacheSeconds, [&](const FetchResult& r) {
            result = r;
            EXPECT_EQ(std::this_thread::get_id(), testThread_);
        });
        Settle();
        EXPECT_TRUE(result) << "the fetch ended";
        return result.value_or(FetchResult{true, true, "no answer"});
    }
    // An activation that never answers counts as false.
    bool ActivateNow() {
        std::optional<bool> activated;
        config_.Activate([&](bool a) { activated = a; });
        Settle();
        return activated.value_or(false);
    }

    // Members are built top down and destroyed bottom up, so the folder is installed and the clock
    // and queue exist before the sandbox, and all three outlive it.
    TempDataFolder data_;
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    MainThreadQueue main_;
    RemoteConfigSandbox config_{{clock_, &main_}};
    // The fixture is built on the thread that runs the test body, so this is the id callbacks must
    // show.
    std::thread::id testThread_ = std::this_thread::get_id();
};

// One server answer and what must follow from it. The reason is compared only when the status is
// Failure; the other rows hold Invalid there.
struct OutcomeCase {
    const char* fetch;
    bool faulted;
    LastFetchStatus status;
    FetchFailureReason reason;
    bool activates;
};
// GoogleTest finds this through the parameter's namespace and names a failing case by its word,
// not its raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* out) {
    *out << c.fetch;
}

class RemoteConfigOutcomeTest : public RemoteConfigSandboxTest,
                                public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(RemoteConfigOutcomeTest, TheServersAnswerSetsTheStatusAndWhatActivateBrings) {
    const OutcomeCase& c = GetParam();
    data_.Write("remote_config.json",
                std::string(R"({ "fetch": ")") + c.fetch +
                    R"(", "throttleSeconds": 600, "values": { "AdDelay": "45" } })");
    // Not settled here: the Settle inside FetchNow comes before the first read.
    config_.SetDefaults({{"AdDelay", "0"}, {"ABTEST_ANDROID", "0"}}, nullptr);
    // Taken before the fetch, so it is a lower bound for the times the sandbox records.
    int64_t before = NowMs();
    FetchResult result = FetchNow();
    EXPECT_EQ(result.faulted, c.faulted);
    EXPECT_FALSE(result.canceled);
    ConfigInfo info = config_.Info();
    EXPECT_EQ(info.lastFetchStatus, c.status);
    if (c.status == LastFetchStatus::Failure) {
        EXPECT_EQ(info.lastFetchFailureReason, c.reason);
    }
    // The file's 600 seconds are 600,000 ms, counted from no earlier than the fetch.
    if (c.reason == FetchFailureReason::Throttled) {
        EXPECT_GE(info.throttledEndTimeMs, before + 600'000);
    }
    if (c.status == LastFetchStatus::Success) {
        EXPECT_GE(info.fetchTimeMs, before);
    }

    // Only the success row moves AdDelay from its default "0" to the fetched "45"; in the others
    // Activate reports false and the default stays.
    EXPECT_EQ(ActivateNow(), c.activates);
    ConfigValue delay = config_.GetValue("AdDelay");
    EXPECT_EQ(delay.StringValue(), c.activates ? "45" : "0");
    EXPECT_EQ(delay.source, c.activates ? ValueSource::RemoteValue : ValueSource::DefaultValue);
    EXPECT_EQ(delay.LongValue(), c.activates ? 45 : 0);
}

// The pending row is not faulted, yet its callback must still come, since FetchNow expects an
// answer.
INSTANTIATE_TEST_SUITE_P(Outcomes, RemoteConfigOutcomeTest,
                         ::testing::Values(OutcomeCase{"success", false, LastFetchStatus::Success,
                                                       FetchFailureReason::Invalid, true},
                                           OutcomeCase{"failure", true, LastFetchStatus::Failure,
                                                       FetchFailureReason::Error, false},
                                           OutcomeCase{"throttled", true, LastFetchStatus::Failure,
                                                       FetchFailureReason::Throttled, false},
                                           OutcomeCase{"pending", false, LastFetchStatus::Pending,
                                                       FetchFailureReason::Invalid, false}));

// No defaults are set here, so a key without an activated value falls through to the static
// source.
TEST_F(RemoteConfigSandboxTest, ActivateBringsEachFetchOnceAndKeysWithoutValuesReadEmpty) {
    data_.Write("remote_config.json", R"({ "values": { "AdDelay": "4.5", "ABTEST_ANDROID": 1 } })");
    EXPECT_EQ(config_.Info().lastFetchStatus, LastFetchStatus::NoFetchYet);
    EXPECT_FALSE(FetchNow().faulted);
    EXPECT_EQ(config_.GetValue("AdDelay").source, ValueSource::StaticValue)
        << "fetched values wait for Activate";
    EXPECT_TRUE(ActivateNow());
    // No fetch came since the last activation, so there is nothing new to bring in.
    EXPECT_FALSE(ActivateNow());
    ConfigValue delay = config_.GetValue("AdDelay");
    // "4.5" read as a long gives 0, not a truncated 4.
    EXPECT_EQ(delay.LongValue(), 0) << "not a whole number";
    EXPECT_DOUBLE_EQ(delay.DoubleValue(), 4.5);
    // The file holds the JSON number 1, which reads back as the text "1" and as true.
    EXPECT_EQ(config_.GetValue("ABTEST_ANDROID").StringValue(), "1");
    EXPECT_TRUE(config_.GetValue("ABTEST_ANDROID").BooleanValue());
    ConfigValue none = config_.GetValue("iOSVersion");
    EXPECT_EQ(none.source, ValueSource::StaticValue);
    EXPECT_EQ(none.StringValue(), "");
    EXPECT_EQ(none.DoubleValue(), 0);
}

TEST_F(RemoteConfigSandboxTest, WithoutTheFileTheServerIsUnreachable) {
    engine::LogCapture log;
    FetchResult result = FetchNow();
    EXPECT_TRUE(result.faulted);
    EXPECT_EQ(config_.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(config_.Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_TRUE(log.Contains(data_.File("remote_config.json").string()));

    data_.Write("remote_config.json", "{ \"fetch\": ");
    // Cleared so that the first fetch's message cannot satisfy the check on the broken JSON.
    log.Clear();
    EXPECT_TRUE(FetchNow().faulted);
    EXPECT_TRUE(
        log.ContainsLevel(engine::LogLevel::Error, data_.File("remote_config.json").string()));
}

TEST_F(RemoteConfigSandboxTest, CodeOverridesTheFileAndTheLatencyRunsOnTheClock) {
    data_.Write("remote_config.json", R"({ "fetch": "success", "values": { "AdDelay": "45" } })");
    // The file says "success", so a throttled result can only come from this override; nullopt
    // below lifts it again.
    config_.SetFetchOutcome(FetchOutcome::Throttled);
    EXPECT_TRUE(FetchNow().faulted);
    EXPECT_EQ(config_.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    config_.SetFetchOutcome(std::nullopt);

    RemoteConfigServer server;
    server.latencyMs = 250;
    server.values = {{"AdDelay", "30"}};
    config_.SetServer(server);
    bool answered = false;
    // Called directly because FetchNow expects the answer within one Settle, and this one must
    // wait for the clock.
    config_.Fetch(0, [&](const FetchResult&) { answered = true; });
    // 249 of 250 ms must not answer, and the one millisecond more must.
    clock_->Advance(249);
    Settle();
    EXPECT_FALSE(answered);
    clock_->Advance(1);
    Settle();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(ActivateNow());
    // 30 comes from the server set in code; the file still says 45.
    EXPECT_EQ(config_.GetValue("AdDelay").LongValue(), 30);
}

TEST_F(RemoteConfigSandboxTest, AFreshEnoughFetchIsReusedUnlessTheCacheExpiryIsZero) {
    data_.Write("remote_config.json", R"({ "values": { "AdDelay": "45" } })");
    EXPECT_FALSE(FetchNow().faulted);
    // From here a real request would fail, so an unfaulted result proves the earlier fetch was
    // reused.
    data_.Write("remote_config.json", R"({ "fetch": "failure" })");
    EXPECT_FALSE(FetchNow(3600).faulted);
    EXPECT_EQ(config_.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_TRUE(FetchNow(0).faulted);
}

TEST_F(RemoteConfigSandboxTest, DefaultsAnswerOnTheMainThread) {
    bool done = false;
    config_.SetDefaults({{"AdDelay", "0"}}, [&] {
        done = true;
        EXPECT_EQ(std::this_thread::get_id(), testThread_);
    });
    // Waiting alone must not run the callback; it stays queued until the main thread pumps.
    config_.WaitIdle();
    EXPECT_FALSE(done);
    main_.RunPending();
    EXPECT_TRUE(done);
    EXPECT_EQ(config_.GetValue("AdDelay").source, ValueSource::DefaultValue);
}

}  // namespace
}  // namespace sdk
