/*
 * Maps an ad API keyed by ad unit onto an engine that knows ads by integer id. A call looks up the
 * unit's current id in slots_ and acts on the engine; the engine's events come back through
 * OnEvent, which finds the listener of the ad's kind and passes it the unit with the ad's details.
 * One mutex guards the key, the handlers, the slots and the banner parameters. It is not held
 * while the engine or a handler is called, so a handler may call back into this class. The SDK key
 * has to be set before InitializeSdk, which reads it once.
 */
#include "sdk/ads/max_sandbox.h"

#include <cmath>

#include "engine/core/log.h"

namespace sdk {

namespace {
constexpr size_t kSdkKeyLength = 86;
// The sandbox has no screen; adaptive banners take a typical phone width.
constexpr int kScreenWidth = 360;
}  // namespace

// The engine's callback captures `this`. Because engine_ is the last member, the mutex and the
// maps that OnEvent uses are already constructed when the engine is.
MaxSandbox::MaxSandbox(AdSandboxSettings settings, SandboxOptions options)
    : engine_("max", std::move(settings), std::move(options),
              [this](const AdEvent& event) { OnEvent(event); }) {}

MaxSandbox::~MaxSandbox() {
    Shutdown();
}

void MaxSandbox::Shutdown() {
    engine_.Shutdown();
}

std::unique_ptr<MaxSandbox> MaxSandbox::FromDataFolder(SandboxOptions options) {
    return std::make_unique<MaxSandbox>(AdSandboxSettings::LoadFromDataFolder("max"),
                                        std::move(options));
}

// Checks the form only, by exact length and plain ASCII ranges, so the answer does not depend on
// the locale. An empty key fails on its length.
bool MaxSandbox::IsWellFormedSdkKey(const std::string& sdkKey) {
    if (sdkKey.size() != kSdkKeyLength) return false;
    for (char c : sdkKey) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Stored without a check; InitializeSdk judges it. A key set after that call has no effect,
// because the key is not read again.
void MaxSandbox::SetSdkKey(const std::string& sdkKey) {
    std::lock_guard lock(mutex_);
    sdkKey_ = sdkKey;
}

void MaxSandbox::SetTestDeviceAdvertisingIdentifiers(std::vector<std::string> ids) {
    std::lock_guard lock(mutex_);
    testDeviceIds_ = std::move(ids);
}

std::vector<std::string> MaxSandbox::testDeviceIds() const {
    std::lock_guard lock(mutex_);
    return testDeviceIds_;
}

void MaxSandbox::SetInvokeEventsOnMainThread(bool onMainThread) {
    engine_.SetEventsOnMainThread(onMainThread);
}

void MaxSandbox::SetOnSdkInitialized(std::function<void(const MaxSdkConfiguration&)> handler) {
    std::lock_guard lock(mutex_);
    onInitialized_ = std::move(handler);
}

// Runs once per object: initialising_ is never cleared, so a second call does nothing, even when
// the first one failed on the key. The outcome reaches the game through the handler, not a return
// value.
void MaxSandbox::InitializeSdk() {
    bool keyOk;
    {
        std::lock_guard lock(mutex_);
        // The test and the set share one lock, so two threads calling at once cannot both get past
        // this point.
        if (initialising_) return;
        initialising_ = true;
        keyOk = IsWellFormedSdkKey(sdkKey_);
    }
    auto report = [this](bool success) {
        std::function<void(const MaxSdkConfiguration&)> handler;
        {
            std::lock_guard lock(mutex_);
            // The handler is read when the result is reported, so one set after InitializeSdk but
            // before the report is still used. Calling the copy outside the lock lets it use
            // methods that take the same non-recursive mutex.
            handler = onInitialized_;
        }
        if (handler) handler(MaxSdkConfiguration{success});
    };
    if (!keyOk) {
        // The key itself stays out of the log.
        engine::Log::Error("max sandbox: the SDK key is missing or malformed (expected " +
                           std::to_string(kSdkKeyLength) +
                           " letters, digits, '_' or '-'); ads will not load");
        // The failure goes through the engine's SDK thread instead of calling the handler directly
        // from here, and engine_.Initialize is skipped.
        engine_.PostToSdkThread([report] { report(false); });
        return;
    }
    engine_.Initialize([report] { report(true); });
}

bool MaxSandbox::IsInitialized() const {
    return engine_.initialized();
}

// Replaces the whole listener of the kind, including callbacks the new one leaves empty; OnEvent
// skips those.
void MaxSandbox::SetBannerListener(MaxAdListener listener) {
    std::lock_guard lock(mutex_);
    listeners_[AdKind::Banner] = std::move(listener);
}

void MaxSandbox::SetInterstitialListener(MaxAdListener listener) {
    std::lock_guard lock(mutex_);
    listeners_[AdKind::Interstitial] = std::move(listener);
}

void MaxSandbox::SetRewardedListener(MaxAdListener listener) {
    std::lock_guard lock(mutex_);
    listeners_[AdKind::Rewarded] = std::move(listener);
}

// Returns 0 when the unit has no ad, and callers test that as false, so a real engine id must
// never be 0. The lock ends with the return, so the id is a snapshot.
int MaxSandbox::IdOf(AdKind kind, const std::string& adUnitId) const {
    std::lock_guard lock(mutex_);
    auto it = slots_.find({kind, adUnitId});
    return it == slots_.end() ? 0 : it->second;
}

// Replaces the unit's banner: the old ad is destroyed first, then a hidden one is created, laid
// out, recorded and loaded.
void MaxSandbox::CreateBanner(const std::string& adUnitId, AdPosition position) {
    if (int old = IdOf(AdKind::Banner, adUnitId)) engine_.Destroy(old);
    AdSize size = AdSize::Standard();
    {
        std::lock_guard lock(mutex_);
        // Parameters are kept apart from the slots, so they survive DestroyBanner and apply to the
        // unit's next banner. For a new unit this adds an empty set.
        auto& parameters = bannerParameters_[adUnitId];
        auto it = parameters.find("adaptive_banner");
        // Only the exact text "true" selects the adaptive size; "True" or "1" keeps the standard
        // one.
        if (it != parameters.end() && it->second == "true")
            size = AdSize::AnchoredAdaptive(kScreenWidth);
    }
    int id = engine_.Create(AdKind::Banner, adUnitId, /*bannerVisible=*/false);
    engine_.SetBannerLayout(id, position, size);
    {
        std::lock_guard lock(mutex_);
        // Recorded before Load, so a listener reacting to the outcome of the load already finds
        // this id.
        slots_[{AdKind::Banner, adUnitId}] = id;
    }
    engine_.Load(id);
}

void MaxSandbox::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) {
    {
        std::lock_guard lock(mutex_);
        // Any key is stored, but "adaptive_banner" is the only one read back, by CreateBanner.
        bannerParameters_[adUnitId][key] = value;
    }
    if (key != "adaptive_banner") return;
    // A banner that exists already changes its size at once.
    if (int id = IdOf(AdKind::Banner, adUnitId))
        engine_.SetBannerSize(
            id, value == "true" ? AdSize::AnchoredAdaptive(kScreenWidth) : AdSize::Standard());
}

// Does nothing for a unit without a banner, and the colour is not remembered: unlike an extra
// parameter, it must be set after CreateBanner. The refresh and visibility calls below work the
// same way.
void MaxSandbox::SetBannerBackgroundColor(const std::string& adUnitId, Rgba colour) {
    if (int id = IdOf(AdKind::Banner, adUnitId)) engine_.SetBannerBackground(id, colour);
}

void MaxSandbox::StartBannerAutoRefresh(const std::string& adUnitId) {
    if (int id = IdOf(AdKind::Banner, adUnitId)) engine_.SetBannerAutoRefresh(id, true);
}

void MaxSandbox::StopBannerAutoRefresh(const std::string& adUnitId) {
    if (int id = IdOf(AdKind::Banner, adUnitId)) engine_.SetBannerAutoRefresh(id, false);
}

// Visibility belongs to the current ad id, so calling CreateBanner again for a shown unit hides it
// until the next ShowBanner.
void MaxSandbox::ShowBanner(const std::string& adUnitId) {
    if (int id = IdOf(AdKind::Banner, adUnitId)) engine_.SetBannerVisible(id, true);
}

void MaxSandbox::HideBanner(const std::string& adUnitId) {
    if (int id = IdOf(AdKind::Banner, adUnitId)) engine_.SetBannerVisible(id, false);
}

void MaxSandbox::DestroyBanner(const std::string& adUnitId) {
    int id = IdOf(AdKind::Banner, adUnitId);
    if (!id) return;
    engine_.Destroy(id);
    std::lock_guard lock(mutex_);
    // With the slot gone, later banner calls for the unit find id 0 and do nothing until
    // CreateBanner runs again.
    slots_.erase({AdKind::Banner, adUnitId});
}

// Gives the unit a fresh ad unless one is ready or loading. With no slot the status counts as
// Unknown, so the first load goes straight to Create; an ad in any other state gets a new id
// rather than a second load.
void MaxSandbox::LoadFullScreen(AdKind kind, const std::string& adUnitId) {
    int current = IdOf(kind, adUnitId);
    AdStatus status = current ? engine_.Status(current) : AdStatus::Unknown;
    if (status == AdStatus::Ready || status == AdStatus::Loading) return;
    // An ad on screen is left alone, so the next one can load behind it. The slot then moves to
    // the new id, and IdOf no longer finds the showing ad.
    if (current && status != AdStatus::Showing) engine_.Destroy(current);
    int id = engine_.Create(kind, adUnitId);
    {
        std::lock_guard lock(mutex_);
        slots_[{kind, adUnitId}] = id;
    }
    engine_.Load(id);
}

void MaxSandbox::ShowFullScreen(AdKind kind, const std::string& adUnitId,
                                const std::string& placement) {
    int id = IdOf(kind, adUnitId);
    if (!id) {
        // Nothing was ever loaded for the unit: the show fails like any other unready one.
        id = engine_.Create(kind, adUnitId);
        std::lock_guard lock(mutex_);
        slots_[{kind, adUnitId}] = id;
    }
    // The id is passed on whatever its status; judging readiness is left to the engine, and
    // nothing is returned to the caller.
    engine_.Show(id, placement);
}

void MaxSandbox::LoadInterstitial(const std::string& adUnitId) {
    LoadFullScreen(AdKind::Interstitial, adUnitId);
}

bool MaxSandbox::IsInterstitialReady(const std::string& adUnitId) const {
    int id = IdOf(AdKind::Interstitial, adUnitId);
    // Id 0 ends the test early, so the engine is not asked about an ad that does not exist.
    return id && engine_.IsReady(id);
}

void MaxSandbox::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
    ShowFullScreen(AdKind::Interstitial, adUnitId, placement);
}

void MaxSandbox::LoadRewardedAd(const std::string& adUnitId) {
    LoadFullScreen(AdKind::Rewarded, adUnitId);
}

bool MaxSandbox::IsRewardedAdReady(const std::string& adUnitId) const {
    int id = IdOf(AdKind::Rewarded, adUnitId);
    return id && engine_.IsReady(id);
}

void MaxSandbox::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
    ShowFullScreen(AdKind::Rewarded, adUnitId, placement);
}

// A RevenuePaid event brings its own figures. For other events they come from the settings for the
// ad's kind, so a listener sees a revenue value as early as onAdLoaded.
MaxAdInfo MaxSandbox::InfoFor(const AdEvent& event) const {
    AdRevenue revenue = event.type == AdEventType::RevenuePaid
                            ? event.revenue
                            : engine_.settings().RevenueOf(event.kind);
    MaxAdInfo info;
    info.adUnitIdentifier = event.adUnit;
    info.adFormat = AdKindName(event.kind);
    info.networkName = revenue.networkName;
    info.placement = event.placement;
    info.revenue = revenue.value;
    info.currency = revenue.currency;
    info.revenuePrecision = revenue.precision;
    return info;
}

void MaxSandbox::OnEvent(const AdEvent& event) {
    MaxAdListener listener;
    {
        std::lock_guard lock(mutex_);
        auto it = listeners_.find(event.kind);
        if (it == listeners_.end()) return;
        // Working on a copy lets the callback run without the mutex. An onAdHidden handler can
        // therefore call LoadInterstitial, which locks it again, and a listener can be replaced
        // while its old copy is running.
        listener = it->second;
    }
    const std::string& unit = event.adUnit;
    const MaxErrorInfo error{event.error.code, event.error.message};
    switch (event.type) {
        case AdEventType::Loaded:
            if (listener.onAdLoaded) listener.onAdLoaded(unit, InfoFor(event));
            break;
        case AdEventType::LoadFailed:
            if (listener.onAdLoadFailed) listener.onAdLoadFailed(unit, error);
            break;
        case AdEventType::Displayed:
            if (listener.onAdDisplayed) listener.onAdDisplayed(unit, InfoFor(event));
            break;
        case AdEventType::DisplayFailed:
            if (listener.onAdDisplayFailed) listener.onAdDisplayFailed(unit, error, InfoFor(event));
            break;
        case AdEventType::Clicked:
            if (listener.onAdClicked) listener.onAdClicked(unit, InfoFor(event));
            break;
        case AdEventType::Hidden:
            if (listener.onAdHidden) listener.onAdHidden(unit, InfoFor(event));
            break;
        case AdEventType::RevenuePaid:
            if (listener.onAdRevenuePaid) listener.onAdRevenuePaid(unit, InfoFor(event));
            break;
        case AdEventType::RewardEarned:
            // Engine amounts may be fractional but MaxReward holds an int, so the amount is
            // rounded to the nearest whole number, halves away from zero: 2.4 gives 2 and 2.5
            // gives 3.
            if (listener.onAdReceivedReward)
                listener.onAdReceivedReward(
                    unit,
                    MaxReward{event.reward.label,
                              static_cast<int>(std::lround(event.reward.amount))},
                    InfoFor(event));
            break;
        case AdEventType::Impression:
            break;  // this network reports impressions through revenue
    }
}

}  // namespace sdk
