#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/ad_sandbox_settings.h"
#include "sdk/ads/ad_types.h"
#include "sdk/ads/fill_plan.h"
#include "sdk/ads/test_ad_surface.h"
#include "sdk/core/main_thread_queue.h"
#include "sdk/core/sandbox_options.h"
#include "sdk/core/sdk_thread.h"

namespace sdk {

enum class AdEventType {
    Loaded,
    LoadFailed,
    Displayed,
    DisplayFailed,
    Impression,
    Clicked,
    Hidden,
    RevenuePaid,
    RewardEarned,
};

// One thing that happened to a sandbox ad, in network-neutral form; each network's facade turns
// it into its own callbacks.
struct AdEvent {
    AdEventType type = AdEventType::Loaded;
    int adId = 0;
    AdKind kind = AdKind::Banner;
    std::string adUnit;
    std::string placement;
    AdError error;      // LoadFailed, DisplayFailed
    AdRevenue revenue;  // RevenuePaid
    AdReward reward;    // RewardEarned
};

enum class AdStatus { Unknown, Created, Loading, Ready, Failed, Showing, Shown };

// The machinery both sandbox networks share: ad records, the fill plan, load latency on the
// network's own thread, the full-screen ad on screen and the banners. Every event goes to the
// sink on the network's thread, in order (or, when asked, through the main-thread queue).
//
// Calls come from the main thread; the sink runs on the network thread.
class AdSandbox final : public TestAdSurface {
  public:
    using EventSink = std::function<void(const AdEvent&)>;

    AdSandbox(std::string network, AdSandboxSettings settings, SandboxOptions options,
              EventSink sink);
    ~AdSandbox() override;
    AdSandbox(const AdSandbox&) = delete;
    AdSandbox& operator=(const AdSandbox&) = delete;

    // Stops the network thread; nothing is delivered afterwards.
    void Shutdown();

    // Replaces the behaviour; scripted failures and the fill draw start over.
    void SetSettings(AdSandboxSettings settings);
    AdSandboxSettings settings() const;
    // Events through the main-thread queue instead of straight from the network thread.
    void SetEventsOnMainThread(bool onMainThread) { eventsOnMainThread_ = onMainThread; }

    // After the initialisation latency, marks the network ready and runs onInitialized.
    void Initialize(std::function<void()> onInitialized);
    bool initialized() const;

    int Create(AdKind kind, std::string adUnit, bool bannerVisible = false);
    // Starts a load; it ends after the load latency with Loaded or LoadFailed. A load that is
    // still running is replaced.
    void Load(int id);
    AdStatus Status(int id) const;
    bool IsReady(int id) const { return Status(id) == AdStatus::Ready; }
    // A ready full-screen ad goes on screen (Displayed, Impression, RevenuePaid) until Close;
    // otherwise DisplayFailed.
    void Show(int id, std::string placement = {});
    // Forgets the ad; its pending load is dropped and it leaves the screen without events.
    void Destroy(int id);

    void SetBannerVisible(int id, bool visible);
    void SetBannerLayout(int id, AdPosition position, AdSize size);
    void SetBannerSize(int id, AdSize size);
    void SetBannerBackground(int id, Rgba colour);
    void SetBannerAutoRefresh(int id, bool on);

    // TestAdSurface
    std::optional<ShowingAd> Showing() const override;
    double RewardSecondsLeft() const override;
    void Close(bool userClosedEarly) override;
    void ClickShowing() override;
    std::vector<BannerState> VisibleBanners() const override;
    void ClickBanner(int adId) override;

    // Runs `fn` the way events are delivered; call it on the network thread.
    void Deliver(std::function<void()> fn);
    // Runs `fn` on the network thread, then delivers it.
    void PostToSdkThread(std::function<void()> fn);

    void WaitIdle() { thread_.WaitIdle(); }
    SdkThread& thread() { return thread_; }
    SdkClock& clock() { return thread_.clock(); }
    const std::string& network() const { return network_; }

  public:
    static constexpr int64_t kBannerViewableMs = 1000;

  private:
    struct Record {
        int id = 0;
        AdKind kind = AdKind::Banner;
        std::string adUnit;
        AdStatus status = AdStatus::Created;
        uint64_t loadGeneration = 0;
        // Banners
        bool visible = false;
        bool hasCreative = false;  // something to draw, kept while a refresh loads
        bool impressed = false;    // the current creative has been counted as seen
        uint64_t viewToken = 0;    // the on-screen spell that may count it
        AdPosition position = AdPosition::Bottom;
        AdSize size;
        Rgba background;
        bool autoRefresh = false;
        uint64_t refreshToken = 0;
    };
    struct OnScreen {
        int adId = 0;
        AdKind kind = AdKind::Interstitial;
        std::string adUnit;
        std::string placement;
        int rewardSeconds = 0;
        int64_t shownAtMs = 0;
    };

    Record* Find(int id);
    const Record* Find(int id) const;
    void StartLoadLocked(Record& record);
    void FinishLoad(int id, uint64_t generation, std::optional<AdError> failure);
    void ScheduleRefreshLocked(Record& record);
    void Refresh(int id, uint64_t token);
    // A banner on screen with a creative not yet seen is counted once it has stayed on screen
    // for kBannerViewableMs (as the networks count a viewable impression); one hidden or
    // replaced before then is not. So a banner the game hides at once pays nothing.
    void BannerOnScreenLocked(Record& record);
    void CountImpression(int id, uint64_t token);  // on the network thread
    AdEvent EventFor(AdEventType type, const Record& record) const;
    // Sends events from the calling (main) thread: they travel through the network thread.
    void Send(std::vector<AdEvent> events);
    void DeliverAll(const std::vector<AdEvent>& events);

    const std::string network_;
    EventSink sink_;
    MainThreadQueue* mainThread_;
    std::atomic<bool> eventsOnMainThread_{false};
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);

    mutable std::mutex mutex_;
    AdSandboxSettings settings_;
    FillPlan plan_;
    bool initialized_ = false;
    std::map<int, Record> records_;
    int nextId_ = 1;
    std::optional<OnScreen> onScreen_;

    SdkThread thread_;  // last: it starts once everything it uses exists
};

}  // namespace sdk
