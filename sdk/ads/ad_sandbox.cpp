/*
 * Plays the part of an ad network: it keeps a record per ad, moves it through loading, showing and
 * closing, and reports each step as events. Public calls change records under mutex_, and delayed
 * work runs as jobs on the network thread. Those jobs carry an ad id and usually a generation or
 * token, and drop out if the record has moved on. Events are gathered under the lock but delivered
 * after it is released, because the sink may call back in and the mutex is not recursive.
 */
#include "sdk/ads/ad_sandbox.h"

#include <algorithm>

#include "engine/core/log.h"

namespace sdk {

// The parameters are moved from as the members are built, so plan_ reads settings_ and the thread
// name reads network_. Both depend on the order in which the header declares the members.
AdSandbox::AdSandbox(std::string network, AdSandboxSettings settings, SandboxOptions options,
                     EventSink sink)
    : network_(std::move(network)),
      sink_(std::move(sink)),
      mainThread_(&MainQueueOf(options)),
      settings_(std::move(settings)),
      plan_(settings_),
      thread_(network_ + " ads", std::move(options.clock)) {}

AdSandbox::~AdSandbox() {
    Shutdown();
}

void AdSandbox::Shutdown() {
    // Cleared before the thread stops, so that deliveries already waiting in the main-thread queue
    // do nothing when their turn comes.
    alive_->store(false);
    thread_.Stop();
}

// A load already under way keeps the outcome and delay it drew from the old settings.
void AdSandbox::SetSettings(AdSandboxSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
    plan_ = FillPlan(settings_);
}

AdSandboxSettings AdSandbox::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void AdSandbox::Initialize(std::function<void()> onInitialized) {
    int64_t latency;
    {
        std::lock_guard lock(mutex_);
        // Copied out so that the lock is not held while the job is posted.
        latency = settings_.initLatencyMs;
    }
    thread_.PostAfter(latency, [this, done = std::move(onInitialized)] {
        {
            std::lock_guard lock(mutex_);
            // Set before the callback is delivered, so a Load made from inside it no longer fails
            // as not initialised.
            initialized_ = true;
        }
        if (done) Deliver(done);
    });
}

bool AdSandbox::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

// Call with mutex_ held, and drop the pointer before unlocking: Destroy may erase the record at
// any time after that.
AdSandbox::Record* AdSandbox::Find(int id) {
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : &it->second;
}

const AdSandbox::Record* AdSandbox::Find(int id) const {
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : &it->second;
}

int AdSandbox::Create(AdKind kind, std::string adUnit, bool bannerVisible) {
    std::lock_guard lock(mutex_);
    Record record;
    // Ids count up from 1 and are not reused, so a late job for a destroyed ad finds nothing
    // instead of hitting a newer ad.
    record.id = nextId_++;
    record.kind = kind;
    record.adUnit = std::move(adUnit);
    record.visible = kind == AdKind::Banner && bannerVisible;
    records_[record.id] = record;
    return record.id;
}

AdStatus AdSandbox::Status(int id) const {
    std::lock_guard lock(mutex_);
    const Record* record = Find(id);
    return record ? record->status : AdStatus::Unknown;
}

// Copies what it needs, so the event stays valid after the record is erased. Placement, error,
// revenue and reward are left for the caller to fill in.
AdEvent AdSandbox::EventFor(AdEventType type, const Record& record) const {
    AdEvent event;
    event.type = type;
    event.adId = record.id;
    event.kind = record.kind;
    event.adUnit = record.adUnit;
    return event;
}

void AdSandbox::Load(int id) {
    std::lock_guard lock(mutex_);
    if (Record* record = Find(id)) StartLoadLocked(*record);
}

// Call with mutex_ held. The outcome is drawn here, when the load starts, so the plan is used up
// in the order of the calls and not in the order in which loads finish.
void AdSandbox::StartLoadLocked(Record& record) {
    // A new load makes any pending refresh of this banner stale; the load schedules its own.
    ++record.refreshToken;
    record.status = AdStatus::Loading;
    // Load twice in a row and the jobs carry generations 1 and 2; when the first ends, the record
    // already says 2 and its result is dropped.
    uint64_t generation = ++record.loadGeneration;
    std::optional<AdError> failure;
    // A load before initialisation still takes the full latency to fail, and uses up no turn of
    // the plan.
    if (!initialized_)
        failure = AdError{ad_error::kNotInitialised, "SDK not initialised"};
    else
        failure = plan_.NextLoad(record.kind);
    // The job takes the id, not the record, which may be gone by the time it runs.
    thread_.PostAfter(settings_.loadLatencyMs, [this, id = record.id, generation, failure] {
        FinishLoad(id, generation, failure);
    });
}

void AdSandbox::FinishLoad(int id, uint64_t generation, std::optional<AdError> failure) {
    std::vector<AdEvent> events;
    {
        std::lock_guard lock(mutex_);
        Record* record = Find(id);
        if (!record || record->loadGeneration != generation || record->status != AdStatus::Loading)
            return;  // destroyed or loaded again meanwhile
        // A failed refresh leaves hasCreative and impressed alone, so a banner goes on showing its
        // old creative and is not counted for it again.
        if (failure) {
            record->status = AdStatus::Failed;
            AdEvent event = EventFor(AdEventType::LoadFailed, *record);
            event.error = *failure;
            events.push_back(event);
        } else {
            record->status = AdStatus::Ready;
            events.push_back(EventFor(AdEventType::Loaded, *record));
            if (record->kind == AdKind::Banner) {
                record->hasCreative = true;
                record->impressed = false;
                ++record->viewToken;  // the old creative's spell on screen ends
                BannerOnScreenLocked(*record);
            }
        }
        // Runs after a failure too, which is how a banner that got no ad tries again.
        if (record->kind == AdKind::Banner && record->autoRefresh) ScheduleRefreshLocked(*record);
    }
    DeliverAll(events);
}

// Call with mutex_ held. Every timer gets a new token, so only the latest one can count. Shown at
// 0 ms, hidden at 600 and shown again at 900: the first timer fires at 1000 with a stale token,
// and the second counts the impression at 1900.
void AdSandbox::BannerOnScreenLocked(Record& record) {
    if (record.impressed || !record.hasCreative || !record.visible) return;
    const uint64_t token = ++record.viewToken;
    thread_.PostAfter(kBannerViewableMs,
                      [this, id = record.id, token] { CountImpression(id, token); });
}

void AdSandbox::CountImpression(int id, uint64_t token) {
    std::vector<AdEvent> events;
    {
        std::lock_guard lock(mutex_);
        Record* record = Find(id);
        if (!record || record->viewToken != token || record->impressed || !record->visible ||
            !record->hasCreative)
            return;  // hidden, replaced or gone before it was seen long enough
        // One impression and one payment per creative; the next successful load clears the flag.
        record->impressed = true;
        events.push_back(EventFor(AdEventType::Impression, *record));
        AdEvent paid = EventFor(AdEventType::RevenuePaid, *record);
        paid.revenue = settings_.RevenueOf(AdKind::Banner);
        events.push_back(paid);
    }
    DeliverAll(events);
}

void AdSandbox::ScheduleRefreshLocked(Record& record) {
    uint64_t token = ++record.refreshToken;
    // At least 1 ms, so a zero or negative setting cannot make the refresh repeat without a pause.
    thread_.PostAfter(std::max<int64_t>(settings_.bannerRefreshMs, 1),
                      [this, id = record.id, token] { Refresh(id, token); });
}

// The token is stale if a load was started or auto-refresh was switched since this was scheduled.
void AdSandbox::Refresh(int id, uint64_t token) {
    std::lock_guard lock(mutex_);
    Record* record = Find(id);
    if (!record || record->refreshToken != token || !record->autoRefresh) return;
    // A hidden banner with a creative waits for its next turn; one whose load failed tries
    // again, or it would never have anything to show.
    if (!record->visible && record->hasCreative) {
        ScheduleRefreshLocked(*record);
        return;
    }
    StartLoadLocked(*record);
}

// The checks run from the ad's own state to the screen and then to the script, and the first that
// fails names the error.
void AdSandbox::Show(int id, std::string placement) {
    std::vector<AdEvent> events;
    {
        std::lock_guard lock(mutex_);
        Record* record = Find(id);
        if (!record) {
            engine::Log::Warning(network_ + " sandbox: show asked for an unknown ad");
            return;
        }
        auto fail = [&](AdError error) {
            AdEvent event = EventFor(AdEventType::DisplayFailed, *record);
            event.placement = placement;
            event.error = std::move(error);
            events.push_back(event);
        };
        if (record->status == AdStatus::Showing || record->status == AdStatus::Shown) {
            fail({ad_error::kAlreadyShown, "Ad was already shown"});
        } else if (record->status != AdStatus::Ready) {
            fail({ad_error::kNotReady, "Ad not ready"});
        } else if (onScreen_) {
            // Tested before the plan is asked, so a busy screen does not use up a scripted
            // failure. The ad stays Ready and can be shown later.
            fail({ad_error::kAlreadyShowing, "Another ad is showing"});
        } else if (auto scripted = plan_.NextShow(record->kind)) {
            // A scripted failure spends the ad: another Show reports it as already shown until it
            // is loaded again.
            record->status = AdStatus::Shown;
            fail(*scripted);
        } else {
            record->status = AdStatus::Showing;
            OnScreen screen;
            screen.adId = id;
            screen.kind = record->kind;
            screen.adUnit = record->adUnit;
            screen.placement = placement;
            // Copied from the settings now, so changing them later does not alter a countdown in
            // progress.
            screen.rewardSeconds = record->kind == AdKind::Rewarded ? settings_.rewardedSeconds : 0;
            screen.shownAtMs = thread_.clock().NowMs();
            onScreen_ = screen;
            for (AdEventType type : {AdEventType::Displayed, AdEventType::Impression}) {
                AdEvent event = EventFor(type, *record);
                event.placement = placement;
                events.push_back(event);
            }
            AdEvent paid = EventFor(AdEventType::RevenuePaid, *record);
            paid.placement = placement;
            paid.revenue = settings_.RevenueOf(record->kind);
            events.push_back(paid);
        }
    }
    Send(std::move(events));
}

void AdSandbox::Destroy(int id) {
    std::lock_guard lock(mutex_);
    // Erasing is enough to cancel pending loads, refreshes and impressions, as each looks its id
    // up first. Freeing the screen below lets another ad show.
    records_.erase(id);
    if (onScreen_ && onScreen_->adId == id) onScreen_.reset();
}

void AdSandbox::SetBannerVisible(int id, bool visible) {
    std::lock_guard lock(mutex_);
    Record* record = Find(id);
    // An unchanged value must return here; otherwise repeated calls to show a banner would keep
    // restarting its viewing time and it might never be counted.
    if (!record || record->kind != AdKind::Banner || record->visible == visible) return;
    record->visible = visible;
    ++record->viewToken;  // hidden: the spell on screen ends; shown: a new one starts
    BannerOnScreenLocked(*record);
}

void AdSandbox::SetBannerLayout(int id, AdPosition position, AdSize size) {
    std::lock_guard lock(mutex_);
    if (Record* record = Find(id)) {
        record->position = position;
        record->size = size;
    }
}

void AdSandbox::SetBannerSize(int id, AdSize size) {
    std::lock_guard lock(mutex_);
    if (Record* record = Find(id)) record->size = size;
}

void AdSandbox::SetBannerBackground(int id, Rgba colour) {
    std::lock_guard lock(mutex_);
    if (Record* record = Find(id)) record->background = colour;
}

void AdSandbox::SetBannerAutoRefresh(int id, bool on) {
    std::lock_guard lock(mutex_);
    Record* record = Find(id);
    if (!record || record->kind != AdKind::Banner || record->autoRefresh == on) return;
    record->autoRefresh = on;
    // Makes a refresh already scheduled stale, so switching off needs no cancelling, and off then
    // on leaves only one running.
    ++record->refreshToken;
    // A banner still loading schedules its refresh when the load ends.
    if (on && (record->status == AdStatus::Ready || record->status == AdStatus::Failed))
        ScheduleRefreshLocked(*record);
}

std::optional<ShowingAd> AdSandbox::Showing() const {
    std::lock_guard lock(mutex_);
    if (!onScreen_) return std::nullopt;
    ShowingAd showing;
    showing.adId = onScreen_->adId;
    showing.kind = onScreen_->kind;
    showing.network = network_;
    showing.adUnit = onScreen_->adUnit;
    showing.placement = onScreen_->placement;
    showing.rewardSeconds = onScreen_->rewardSeconds;
    return showing;
}

double AdSandbox::RewardSecondsLeft() const {
    std::lock_guard lock(mutex_);
    if (!onScreen_ || onScreen_->kind != AdKind::Rewarded) return 0;
    // Shown at 2000 ms with 5 seconds to run, at 3500 ms this gives 1.5 elapsed and 3.5 left.
    double elapsed = (thread_.clock().NowMs() - onScreen_->shownAtMs) / 1000.0;
    return std::max(0.0, onScreen_->rewardSeconds - elapsed);
}

void AdSandbox::Close(bool userClosedEarly) {
    std::vector<AdEvent> events;
    {
        std::lock_guard lock(mutex_);
        if (!onScreen_) return;
        OnScreen screen = *onScreen_;
        // Freed before any event goes out, so a listener told that this ad is hidden can show the
        // next one.
        onScreen_.reset();
        Record* record = Find(screen.adId);
        if (!record) return;
        record->status = AdStatus::Shown;
        if (screen.kind == AdKind::Rewarded && !userClosedEarly) {
            int64_t elapsed = thread_.clock().NowMs() - screen.shownAtMs;
            // Reaching the limit exactly counts: a 5-second ad pays at 5000 ms but not at 4999.
            // The reward is queued ahead of Hidden, so a listener knows of it by the time the ad
            // is reported closed.
            if (elapsed >= int64_t{screen.rewardSeconds} * 1000) {
                AdEvent earned = EventFor(AdEventType::RewardEarned, *record);
                earned.placement = screen.placement;
                earned.reward = settings_.reward;
                events.push_back(earned);
            } else {
                engine::Log::Warning(network_ +
                                     " sandbox: rewarded ad closed before its countdown ended; "
                                     "no reward");
            }
        }
        AdEvent hidden = EventFor(AdEventType::Hidden, *record);
        hidden.placement = screen.placement;
        events.push_back(hidden);
    }
    Send(std::move(events));
}

// A click changes no state: the ad stays on screen and may be clicked again.
void AdSandbox::ClickShowing() {
    std::vector<AdEvent> events;
    {
        std::lock_guard lock(mutex_);
        if (!onScreen_) return;
        if (const Record* record = Find(onScreen_->adId)) {
            AdEvent event = EventFor(AdEventType::Clicked, *record);
            event.placement = onScreen_->placement;
            events.push_back(event);
        }
    }
    Send(std::move(events));
}

std::vector<BannerState> AdSandbox::VisibleBanners() const {
    std::lock_guard lock(mutex_);
    std::vector<BannerState> banners;
    for (const auto& [id, record] : records_) {
        // Status is not looked at, so a banner whose refresh is loading or has failed is still
        // listed with its old creative.
        if (record.kind != AdKind::Banner || !record.visible || !record.hasCreative) continue;
        banners.push_back(
            {id, network_, record.adUnit, record.position, record.size, record.background});
    }
    return banners;
}

void AdSandbox::ClickBanner(int adId) {
    std::vector<AdEvent> events;
    {
        std::lock_guard lock(mutex_);
        const Record* record = Find(adId);
        if (!record || record->kind != AdKind::Banner || !record->visible || !record->hasCreative)
            return;
        events.push_back(EventFor(AdEventType::Clicked, *record));
    }
    Send(std::move(events));
}

void AdSandbox::Send(std::vector<AdEvent> events) {
    if (events.empty()) return;
    // One job for the whole batch keeps its events together and in order, behind work already
    // queued, and the sink does not run inside the caller's own Show or Close.
    thread_.Post([this, events = std::move(events)] { DeliverAll(events); });
}

void AdSandbox::DeliverAll(const std::vector<AdEvent>& events) {
    for (const AdEvent& event : events) Deliver([this, event] { sink_(event); });
}

// The flag is captured as a shared pointer, so it can still be read after the sandbox is gone.
// That matters because fn may hold a pointer to the sandbox and must not run then.
void AdSandbox::Deliver(std::function<void()> fn) {
    if (!eventsOnMainThread_) {
        fn();
        return;
    }
    // The queue may outlive this network; a callback that arrives after shutdown is dropped.
    mainThread_->Post([alive = alive_, fn = std::move(fn)] {
        if (alive->load()) fn();
    });
}

void AdSandbox::PostToSdkThread(std::function<void()> fn) {
    thread_.Post([this, fn = std::move(fn)] { Deliver(fn); });
}

}  // namespace sdk
