/*
 * Puts the AdMobSdk interface on top of one AdSandbox engine, which reports back through AdEvents.
 * Each ad is an integer id: calls on an ad object go down to the engine with that id, and events
 * come back through Shared::OnEvent, which finds the callbacks stored under it and translates the
 * engine's values. One mutex guards those maps and is released before a callback or engine call
 * runs. Ad objects hold Shared weakly, so they do not keep it alive. A full-screen ad object
 * exists only once its load has succeeded.
 */
#include "sdk/ads/admob_sandbox.h"

#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/log.h"

namespace sdk {

std::string AdMobError::ToString() const {
    return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

// Held by a shared_ptr in the sandbox and by weak_ptrs in the ad objects. The maps are keyed by
// the engine's ad id. The mutex guards them and the configuration; appId and engine are set in the
// sandbox's constructor and read without it.
struct AdMobSandbox::Shared : std::enable_shared_from_this<AdMobSandbox::Shared> {
    std::string appId;
    mutable std::mutex mutex;
    AdMobRequestConfiguration configuration;
    std::map<int, AdMobBannerListener> bannerListeners;
    std::map<int, std::vector<std::function<void(const AdMobAdValue&)>>> bannerPaidObservers;
    std::map<int, AdMobFullScreenListener> fullScreenListeners;
    // An entry means a full-screen load that has not been answered yet; the first Loaded or
    // LoadFailed event removes it.
    std::map<int, AdMobLoadCallback> pendingLoads;
    std::map<int, std::function<void(const AdMobReward&)>> rewardCallbacks;
    std::unique_ptr<AdSandbox> engine;  // last: its thread stops before the maps go

    void OnEvent(const AdEvent& event);
    void OnBannerEvent(const AdEvent& event);
    void OnFullScreenEvent(const AdEvent& event);
    // Takes the mutex itself, and std::mutex is not recursive, so the caller must not hold it. An
    // id that a map lacks is fine: erasing by key then does nothing.
    void Forget(int id) {
        std::lock_guard lock(mutex);
        bannerListeners.erase(id);
        bannerPaidObservers.erase(id);
        fullScreenListeners.erase(id);
        pendingLoads.erase(id);
        rewardCallbacks.erase(id);
    }
};

namespace {

// AdError has no domain of its own, so ErrorOf adds this one to each error passed out.
constexpr const char* kErrorDomain = "sandbox.ads";

// Names are matched exactly, case included; text outside these names becomes Unknown instead of an
// error.
AdValuePrecision PrecisionOf(const std::string& name) {
    if (name == "precise" || name == "exact") return AdValuePrecision::Precise;
    if (name == "estimated") return AdValuePrecision::Estimated;
    if (name == "publisher_provided" || name == "publisher_defined")
        return AdValuePrecision::PublisherProvided;
    return AdValuePrecision::Unknown;
}

// Micros are whole numbers, so the product is rounded: 0.02 becomes 20000. Cutting it off instead
// could lose a micro when the double lands just below the whole number.
AdMobAdValue ValueOf(const AdRevenue& revenue) {
    return {std::llround(revenue.value * 1'000'000.0), revenue.currency,
            PrecisionOf(revenue.precision)};
}

AdMobError ErrorOf(const AdError& error) {
    return {error.code, kErrorDomain, error.message};
}

// Skips an empty std::function, so a listener may fill in only the events it wants; calling an
// empty one would throw std::bad_function_call.
template <typename F, typename... Args>
void Call(const F& f, Args&&... args) {
    if (f) f(std::forward<Args>(args)...);
}

// Calls that need the engine or the maps lock the weak pointer first and do nothing once Shared is
// gone. The getters answer from the view's own copies and keep working.
class SandboxBannerView final : public AdMobBannerView {
  public:
    SandboxBannerView(std::weak_ptr<AdMobSandbox::Shared> shared, int id, std::string adUnitId,
                      AdSize size, AdPosition position)
        : shared_(std::move(shared)),
          id_(id),
          adUnitId_(std::move(adUnitId)),
          size_(size),
          position_(position) {}

    // Replaces the whole earlier listener, while AddPaidObserver appends. An event already being
    // delivered finishes with the copy it took.
    void SetListener(AdMobBannerListener listener) override {
        if (auto s = shared_.lock()) {
            std::lock_guard lock(s->mutex);
            s->bannerListeners[id_] = std::move(listener);
        }
    }
    void AddPaidObserver(std::function<void(const AdMobAdValue&)> observer) override {
        if (auto s = shared_.lock()) {
            std::lock_guard lock(s->mutex);
            s->bannerPaidObservers[id_].push_back(std::move(observer));
        }
    }
    void LoadAd() override {
        if (auto s = shared_.lock()) s->engine->Load(id_);
    }
    void Show() override {
        if (auto s = shared_.lock()) s->engine->SetBannerVisible(id_, true);
    }
    void Hide() override {
        if (auto s = shared_.lock()) s->engine->SetBannerVisible(id_, false);
    }
    void Destroy() override {
        if (auto s = shared_.lock()) {
            s->engine->Destroy(id_);
            s->Forget(id_);
        }
    }
    const std::string& adUnitId() const override { return adUnitId_; }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }

  private:
    std::weak_ptr<AdMobSandbox::Shared> shared_;
    int id_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
};

// Made by OnFullScreenEvent after a successful load, so its id already names a loaded ad in the
// engine.
class SandboxFullScreenAd final : public AdMobFullScreenAd {
  public:
    SandboxFullScreenAd(std::weak_ptr<AdMobSandbox::Shared> shared, int id, AdKind kind,
                        std::string adUnitId, std::string networkName)
        : shared_(std::move(shared)),
          id_(id),
          kind_(kind),
          adUnitId_(std::move(adUnitId)),
          networkName_(std::move(networkName)) {}

    // A dropped ad that is not on screen is forgotten; one on screen stays until closed.
    ~SandboxFullScreenAd() override {
        // Destroying an ad on screen would also forget its listener and reward callback, so later
        // events such as RewardEarned and Hidden would reach nobody.
        if (auto s = shared_.lock())
            if (s->engine->Status(id_) != AdStatus::Showing) Destroy();
    }

    AdKind kind() const override { return kind_; }
    const std::string& adUnitId() const override { return adUnitId_; }
    void SetListener(AdMobFullScreenListener listener) override {
        if (auto s = shared_.lock()) {
            std::lock_guard lock(s->mutex);
            s->fullScreenListeners[id_] = std::move(listener);
        }
    }
    bool CanShowAd() const override {
        auto s = shared_.lock();
        return s && s->engine->IsReady(id_);
    }
    void Show() override { Show(nullptr); }
    void Show(std::function<void(const AdMobReward&)> onUserEarnedReward) override {
        auto s = shared_.lock();
        if (!s) return;
        // Stored before the engine shows the ad, so that RewardEarned finds it. The block ends the
        // lock before the engine is called.
        if (onUserEarnedReward) {
            std::lock_guard lock(s->mutex);
            s->rewardCallbacks[id_] = std::move(onUserEarnedReward);
        }
        s->engine->Show(id_);
    }
    std::string ResponseInfo() const override {
        return "Sandbox response (network: " + networkName_ + ", ad unit: " + adUnitId_ + ")";
    }
    void Destroy() override {
        if (auto s = shared_.lock()) {
            s->engine->Destroy(id_);
            s->Forget(id_);
        }
    }

  private:
    std::weak_ptr<AdMobSandbox::Shared> shared_;
    int id_;
    AdKind kind_;
    std::string adUnitId_;
    std::string networkName_;
};

}  // namespace

void AdMobSandbox::Shared::OnEvent(const AdEvent& event) {
    if (event.kind == AdKind::Banner)
        OnBannerEvent(event);
    else
        OnFullScreenEvent(event);
}

// Copies the callbacks under the lock and runs them after it, so a callback may call SetListener,
// AddPaidObserver or Destroy, which lock the same mutex, without a deadlock.
void AdMobSandbox::Shared::OnBannerEvent(const AdEvent& event) {
    AdMobBannerListener listener;
    std::vector<std::function<void(const AdMobAdValue&)>> paidObservers;
    {
        std::lock_guard lock(mutex);
        if (auto it = bannerPaidObservers.find(event.adId); it != bannerPaidObservers.end())
            paidObservers = it->second;
        // A view may have observers but no listener: the listener then stays empty and its calls
        // are skipped, while the observers still run. With neither, the event is dropped.
        auto it = bannerListeners.find(event.adId);
        if (it != bannerListeners.end())
            listener = it->second;
        else if (paidObservers.empty())
            return;
    }
    switch (event.type) {
        case AdEventType::Loaded:
            Call(listener.onBannerAdLoaded);
            break;
        case AdEventType::LoadFailed:
            Call(listener.onBannerAdLoadFailed, ErrorOf(event.error));
            break;
        case AdEventType::RevenuePaid:
            Call(listener.onAdPaid, ValueOf(event.revenue));
            for (const auto& observer : paidObservers) Call(observer, ValueOf(event.revenue));
            break;
        case AdEventType::Impression:
            Call(listener.onAdImpressionRecorded);
            break;
        case AdEventType::Clicked:
            // Following a banner opens its page; the sandbox page closes at once.
            Call(listener.onAdClicked);
            Call(listener.onAdFullScreenContentOpened);
            Call(listener.onAdFullScreenContentClosed);
            break;
        default:
            break;
    }
}

// Load results go to the one-time load callback and other events to the ad's listener, since a
// listener can only be set on an ad object that the load callback has handed over.
void AdMobSandbox::Shared::OnFullScreenEvent(const AdEvent& event) {
    if (event.type == AdEventType::Loaded || event.type == AdEventType::LoadFailed) {
        AdMobLoadCallback done;
        {
            std::lock_guard lock(mutex);
            auto it = pendingLoads.find(event.adId);
            // No entry means this load was already answered, so a repeated result is dropped.
            if (it == pendingLoads.end()) return;
            done = std::move(it->second);
            pendingLoads.erase(it);
        }
        if (event.type == AdEventType::LoadFailed) {
            // A failed load gets no ad object, so nobody else could destroy this id in the engine
            // later.
            engine->Destroy(event.adId);
            Call(done, nullptr, ErrorOf(event.error));
            return;
        }
        // weak_from_this needs Shared to be owned by a shared_ptr, which the sandbox's constructor
        // sees to. The network name is copied now, so later settings do not change this ad's
        // ResponseInfo.
        auto ad = std::make_shared<SandboxFullScreenAd>(
            weak_from_this(), event.adId, event.kind, event.adUnit,
            engine->settings().RevenueOf(event.kind).networkName);
        // The callback takes over the ad. If it keeps no reference, the ad's destructor runs and
        // releases the id, unless the ad is already showing.
        Call(done, std::move(ad), std::nullopt);
        return;
    }
    AdMobFullScreenListener listener;
    std::function<void(const AdMobReward&)> onReward;
    {
        std::lock_guard lock(mutex);
        auto it = fullScreenListeners.find(event.adId);
        if (it != fullScreenListeners.end()) listener = it->second;
        // The reward callback is moved out and erased under the lock, so a stored one runs at most
        // once even if the event repeats. The listener is only copied, because more events may
        // follow.
        if (event.type == AdEventType::RewardEarned) {
            auto r = rewardCallbacks.find(event.adId);
            if (r != rewardCallbacks.end()) {
                onReward = std::move(r->second);
                rewardCallbacks.erase(r);
            }
        }
    }
    switch (event.type) {
        case AdEventType::Displayed:
            Call(listener.onAdFullScreenContentOpened);
            break;
        case AdEventType::Impression:
            Call(listener.onAdImpressionRecorded);
            break;
        case AdEventType::RevenuePaid:
            Call(listener.onAdPaid, ValueOf(event.revenue));
            break;
        case AdEventType::Clicked:
            Call(listener.onAdClicked);
            break;
        case AdEventType::Hidden:
            Call(listener.onAdFullScreenContentClosed);
            break;
        case AdEventType::DisplayFailed:
            Call(listener.onAdFullScreenContentFailed, ErrorOf(event.error));
            break;
        case AdEventType::RewardEarned:
            Call(onReward, AdMobReward{event.reward.label, event.reward.amount});
            break;
        default:
            break;
    }
}

AdMobSandbox::AdMobSandbox(std::string appId, AdSandboxSettings settings, SandboxOptions options)
    : shared_(std::make_shared<Shared>()) {
    shared_->appId = std::move(appId);
    // A raw pointer is enough, as Shared owns the engine and with it the handler. A shared_ptr
    // here would close a cycle from Shared to engine to handler and back, and none of them would
    // be freed.
    Shared* raw = shared_.get();
    shared_->engine =
        std::make_unique<AdSandbox>("admob", std::move(settings), std::move(options),
                                    [raw](const AdEvent& event) { raw->OnEvent(event); });
}

// Stops the engine explicitly, because Shared can briefly outlive the sandbox while a call on an
// ad object holds a locked pointer to it.
AdMobSandbox::~AdMobSandbox() {
    Shutdown();
}

void AdMobSandbox::Shutdown() {
    shared_->engine->Shutdown();
}

// The file is read once, here; SetSettings changes the behaviour afterwards.
std::unique_ptr<AdMobSandbox> AdMobSandbox::FromDataFolder(std::string appId,
                                                           SandboxOptions options) {
    return std::make_unique<AdMobSandbox>(
        std::move(appId), AdSandboxSettings::LoadFromDataFolder("admob"), std::move(options));
}

void AdMobSandbox::SetRequestConfiguration(AdMobRequestConfiguration configuration) {
    std::lock_guard lock(shared_->mutex);
    shared_->configuration = std::move(configuration);
}

// Returns a copy made under the lock, so the caller can read it while another thread sets a new
// one.
AdMobRequestConfiguration AdMobSandbox::requestConfiguration() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->configuration;
}

void AdMobSandbox::SetRaiseAdEventsOnMainThread(bool onMainThread) {
    shared_->engine->SetEventsOnMainThread(onMainThread);
}

void AdMobSandbox::Initialize(std::function<void(const AdMobInitStatus&)> onComplete) {
    // Without an app id the engine's Initialize is not called. The failed status is still posted
    // to the SDK thread, so the caller gets its answer the same way as on success.
    if (shared_->appId.empty()) {
        engine::Log::Error(
            "admob sandbox: no app id in the service configuration; ads will not load");
        shared_->engine->PostToSdkThread(
            [onComplete] { Call(onComplete, AdMobInitStatus{false}); });
        return;
    }
    shared_->engine->Initialize([onComplete] { Call(onComplete, AdMobInitStatus{true}); });
}

// The layout is set before the view is returned, so a load through the view cannot come ahead of
// it. The view keeps its own copies of size and position for its getters.
std::shared_ptr<AdMobBannerView> AdMobSandbox::CreateBannerView(const std::string& adUnitId,
                                                                AdSize size, AdPosition position) {
    AdSandbox& engine = *shared_->engine;
    int id = engine.Create(AdKind::Banner, adUnitId, /*bannerVisible=*/true);
    engine.SetBannerLayout(id, position, size);
    return std::make_shared<SandboxBannerView>(shared_, id, adUnitId, size, position);
}

// The order matters: Create gives the id that keys the callback, and the callback must be stored
// before Load, or a quick answer would find no entry and be dropped by OnFullScreenEvent. The lock
// is released first because that handler takes it too.
void AdMobSandbox::LoadFullScreen(AdKind kind, const std::string& adUnitId,
                                  AdMobLoadCallback onLoaded) {
    AdSandbox& engine = *shared_->engine;
    int id = engine.Create(kind, adUnitId);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pendingLoads[id] = std::move(onLoaded);
    }
    engine.Load(id);
}

void AdMobSandbox::LoadInterstitialAd(const std::string& adUnitId, AdMobLoadCallback onLoaded) {
    LoadFullScreen(AdKind::Interstitial, adUnitId, std::move(onLoaded));
}

void AdMobSandbox::LoadRewardedAd(const std::string& adUnitId, AdMobLoadCallback onLoaded) {
    LoadFullScreen(AdKind::Rewarded, adUnitId, std::move(onLoaded));
}

void AdMobSandbox::LoadAppOpenAd(const std::string& adUnitId, AdMobLoadCallback onLoaded) {
    LoadFullScreen(AdKind::AppOpen, adUnitId, std::move(onLoaded));
}

// The reference points to the engine that Shared owns, so it must not be used after the sandbox is
// destroyed.
TestAdSurface& AdMobSandbox::testAds() {
    return *shared_->engine;
}

void AdMobSandbox::SetSettings(AdSandboxSettings settings) {
    shared_->engine->SetSettings(std::move(settings));
}

void AdMobSandbox::WaitIdle() {
    shared_->engine->WaitIdle();
}

}  // namespace sdk
