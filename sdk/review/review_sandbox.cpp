/*
 * Plays the store's review flow as a small state machine: a request moves it through Requesting to
 * Ready and issues a numbered ticket, launching that ticket moves it to Showing, and Finish ends
 * it. Requests are delayed on the service thread and answered through the main queue, while
 * launches are decided at once and only their callbacks are queued. The launch callback is kept in
 * the shared state until Finish. While a dialog is showing, requests still issue tickets but leave
 * the state alone.
 */
#include "sdk/review/review_sandbox.h"

#include <mutex>

#include "engine/core/log.h"
#include "sdk/core/sdk_thread.h"

namespace sdk {

// State shared with request answers under way, which hold it weakly and give up without calling
// back if it is gone.
struct ReviewSandbox::Shared : std::enable_shared_from_this<ReviewSandbox::Shared> {
    MainThreadQueue* main = nullptr;
    mutable std::mutex mutex;
    ReviewState state = ReviewState::Idle;
    ReviewErrorCode requestError = ReviewErrorCode::NoError;
    int64_t latencyMs = 0;
    int issuedInfo = 0;  // the id of the one ticket that may still be launched
    int nextInfo = 1;
    int launches = 0;
    std::function<void(ReviewErrorCode)> pendingLaunch;
    std::unique_ptr<SdkThread> thread;

    // Goes straight to the main queue with no delay, so launch and finish answers do not depend on
    // the service thread.
    void Answer(std::function<void()> fn) { main->Post(std::move(fn)); }
};

ReviewSandbox::ReviewSandbox(SandboxOptions options) : shared_(std::make_shared<Shared>()) {
    shared_->main = &MainQueueOf(options);
    shared_->thread = std::make_unique<SdkThread>("review", std::move(options.clock));
}

ReviewSandbox::~ReviewSandbox() {
    Shutdown();
}

void ReviewSandbox::Shutdown() {
    shared_->thread->Stop();
}

void ReviewSandbox::RequestReviewFlow(
    std::function<void(std::optional<ReviewInfo>, ReviewErrorCode)> onDone) {
    int64_t latency;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->state != ReviewState::Showing) shared_->state = ReviewState::Requesting;
        // The latency is fixed when the request is made, but requestError is read when the answer
        // runs, so a change in between still counts.
        latency = shared_->latencyMs;
    }
    std::weak_ptr<Shared> weak = shared_;
    MainThreadQueue* queue = shared_->main;
    shared_->thread->PostAfter(latency, [weak, queue, onDone] {
        queue->Post([weak, onDone] {
            auto s = weak.lock();
            if (!s) return;
            std::optional<ReviewInfo> info;
            ReviewErrorCode error;
            {
                std::lock_guard lock(s->mutex);
                error = s->requestError;
                if (error == ReviewErrorCode::NoError) {
                    info = ReviewInfo{s->nextInfo++};
                    // A newer ticket replaces the older one: after two answered requests with ids
                    // 1 and 2, only 2 can be launched.
                    s->issuedInfo = info->id;
                    if (s->state != ReviewState::Showing) s->state = ReviewState::Ready;
                } else if (s->state != ReviewState::Showing) {
                    s->state = ReviewState::Idle;
                }
            }
            if (onDone) onDone(info, error);
        });
    });
}

// Takes the ticket and opens the dialog, or refuses with an error. Only the ticket and Showing are
// checked, so a ticket issued while a dialog was up can be launched once that dialog is finished.
void ReviewSandbox::LaunchReviewFlow(const ReviewInfo& info,
                                     std::function<void(ReviewErrorCode)> onDone) {
    // onDone is moved away only when the launch is accepted, so it is still intact for the refusal
    // below.
    std::optional<ReviewErrorCode> refused;
    {
        std::lock_guard lock(shared_->mutex);
        // Zero has its own test because issuedInfo is also 0 when no ticket is open; a default
        // ReviewInfo would otherwise match it.
        if (shared_->state == ReviewState::Showing)
            refused = ReviewErrorCode::ErrorLaunchingFlow;
        else if (info.id == 0 || info.id != shared_->issuedInfo)
            refused = ReviewErrorCode::InvalidRequest;
        if (!refused) {
            shared_->issuedInfo = 0;  // a ticket launches once
            shared_->state = ReviewState::Showing;
            shared_->pendingLaunch = std::move(onDone);
            ++shared_->launches;
            return;
        }
    }
    shared_->Answer([onDone, error = *refused] {
        if (onDone) onDone(error);
    });
}

ReviewState ReviewSandbox::state() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

void ReviewSandbox::Finish() {
    std::function<void(ReviewErrorCode)> done;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->state != ReviewState::Showing) {
            engine::Log::Warning("review sandbox: Finish with no review dialog on screen");
            return;
        }
        shared_->state = ReviewState::Finished;
        // Taken out under the lock, so a later launch can store its own callback without
        // disturbing this one.
        done = std::move(shared_->pendingLaunch);
    }
    shared_->Answer([done] {
        if (done) done(ReviewErrorCode::NoError);
    });
}

void ReviewSandbox::SetRequestError(ReviewErrorCode error) {
    std::lock_guard lock(shared_->mutex);
    shared_->requestError = error;
}

void ReviewSandbox::SetRequestLatencyMs(int64_t ms) {
    std::lock_guard lock(shared_->mutex);
    shared_->latencyMs = ms;
}

int ReviewSandbox::launches() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->launches;
}

// Covers delayed requests only: it does not wait for the main queue or for an open dialog.
void ReviewSandbox::WaitIdle() {
    shared_->thread->WaitIdle();
}

}  // namespace sdk
