#pragma once

#include <cstdint>
#include <memory>

#include "sdk/core/sandbox_options.h"
#include "sdk/review/review_sdk.h"

namespace sdk {

enum class ReviewState { Idle, Requesting, Ready, Showing, Finished };

// The in-app review without a store: a launched flow is a small dialog the game draws while
// state() is Showing; Finish() closes it and ends the flow.
class ReviewSandbox final : public ReviewManager {
  public:
    explicit ReviewSandbox(SandboxOptions options = {});
    ~ReviewSandbox() override;
    // Stops the service's thread: nothing it has not run yet runs, later calls are dropped.
    // The destructor does it too; the services stop all their threads before any of them goes.
    void Shutdown();

    void RequestReviewFlow(
        std::function<void(std::optional<ReviewInfo>, ReviewErrorCode)> onDone) override;
    void LaunchReviewFlow(const ReviewInfo& info,
                          std::function<void(ReviewErrorCode)> onDone) override;

    ReviewState state() const;
    bool IsDialogShowing() const { return state() == ReviewState::Showing; }
    void Finish();

    // Sandbox controls.
    void SetRequestError(ReviewErrorCode error);
    void SetRequestLatencyMs(int64_t ms);
    int launches() const;
    void WaitIdle();

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace sdk
