#pragma once

#include <functional>
#include <optional>

namespace sdk {

enum class ReviewErrorCode {
    NoError,
    ErrorRequestingFlow,
    ErrorLaunchingFlow,
    InvalidRequest,  // the review info was used already or belongs to no request
};

// A ticket for one review flow, from RequestReviewFlow.
struct ReviewInfo {
    int id = 0;
};

// The store's in-app review: ask for a flow, then launch it. Called on the main thread;
// answers come on the main thread. The flow never tells whether the player left a review.
class ReviewManager {
  public:
    virtual ~ReviewManager() = default;
    virtual void RequestReviewFlow(
        std::function<void(std::optional<ReviewInfo>, ReviewErrorCode)> onDone) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info,
                                  std::function<void(ReviewErrorCode)> onDone) = 0;
};

}  // namespace sdk
