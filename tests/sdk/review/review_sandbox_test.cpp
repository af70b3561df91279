/*
 * Walks the review sandbox through request, launch and finish, checking its state at each step. A
 * request yields a ticket that a launch uses up, and the launch callback comes only after Finish
 * closes the dialog. Callbacks are collected by waiting for the sandbox and then running the
 * main-thread queue.
 */
#include "sdk/review/review_sandbox.h"

#include <gtest/gtest.h>

namespace sdk {
namespace {

class ReviewSandboxTest : public ::testing::Test {
  protected:
    void Settle() {
        review_.WaitIdle();
        main_.RunPending();
    }
    // An empty result means the request failed; the error is kept in lastError_ for the test to
    // read.
    std::optional<ReviewInfo> Request() {
        std::optional<ReviewInfo> info;
        review_.RequestReviewFlow([&](std::optional<ReviewInfo> i, ReviewErrorCode e) {
            lastError_ = e;
            info = i;
        });
        Settle();
        return info;
    }

    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    MainThreadQueue main_;
    ReviewSandbox review_{{clock_, &main_}};
    ReviewErrorCode lastError_ = ReviewErrorCode::NoError;
};

TEST_F(ReviewSandboxTest, ALaunchedFlowShowsTheDialogUntilFinished) {
    review_.SetRequestLatencyMs(100);
    std::optional<ReviewInfo> info;
    review_.RequestReviewFlow([&](std::optional<ReviewInfo> i, ReviewErrorCode) { info = i; });
    EXPECT_EQ(review_.state(), ReviewState::Requesting);
    // Until the clock has moved the full 100 ms the request stays in Requesting.
    clock_->Advance(100);
    Settle();
    ASSERT_TRUE(info);
    EXPECT_EQ(review_.state(), ReviewState::Ready);

    std::optional<ReviewErrorCode> finished;
    review_.LaunchReviewFlow(*info, [&](ReviewErrorCode e) { finished = e; });
    EXPECT_TRUE(review_.IsDialogShowing());
    // Pumping the queue with the dialog still open shows that the callback waits for Finish, not
    // merely for a pump.
    Settle();
    EXPECT_FALSE(finished) << "the flow ends when the dialog does";
    review_.Finish();
    Settle();
    EXPECT_EQ(finished, ReviewErrorCode::NoError);
    EXPECT_EQ(review_.state(), ReviewState::Finished);
    EXPECT_EQ(review_.launches(), 1);
}

TEST_F(ReviewSandboxTest, ATicketLaunchesOnceAndARequestCanFail) {
    auto info = Request();
    ASSERT_TRUE(info);
    // A null callback is accepted; this launch only uses up the ticket.
    review_.LaunchReviewFlow(*info, nullptr);
    review_.Finish();
    std::optional<ReviewErrorCode> again;
    review_.LaunchReviewFlow(*info, [&](ReviewErrorCode e) { again = e; });
    Settle();
    EXPECT_EQ(again, ReviewErrorCode::InvalidRequest);
    EXPECT_FALSE(review_.IsDialogShowing());

    review_.SetRequestError(ReviewErrorCode::ErrorRequestingFlow);
    EXPECT_FALSE(Request());
    EXPECT_EQ(lastError_, ReviewErrorCode::ErrorRequestingFlow);
    // Still 1: neither the refused second launch nor the failed request counted.
    EXPECT_EQ(review_.launches(), 1);
}

}  // namespace
}  // namespace sdk
