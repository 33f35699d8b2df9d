/*
 * Plays the store's review flow in two steps: RequestReviewFlow issues a numbered ReviewInfo, and
 * LaunchReviewFlow spends it. The ids in unused_ link the two. A launch completes after a scripted
 * delay or, when script_.userAnswers is set and it does not fail, waits in pendingAnswer_ for
 * AnswerByUser.
 */
#include "services/sandbox/SandboxStoreReview.h"

#include <algorithm>

namespace services {

SandboxStoreReview::SandboxStoreReview(engine::World& world, std::shared_ptr<Trace> trace, Script script)
    : SandboxService(world, std::move(trace), "review"), script_(std::move(script)) {}

engine::Future<ReviewFlowRequest> SandboxStoreReview::RequestReviewFlow() {
    Record("requestReviewFlow");
    engine::Future<ReviewFlowRequest> result;
    const Outcome outcome = script_.request.Next();
    Later(script_.latency, [this, result, outcome]() mutable {
        ReviewFlowRequest r;
        if (outcome.is("fail")) {
            r.error = ServiceError{-1, outcome.message};
            Record("onReviewFlowRequested", {{"message", outcome.message}});
        } else {
            // The id is issued when the request completes, not when it is made, so a failed
            // request uses up no number.
            r.info = ReviewInfo{++lastIssued_};
            unused_.push_back(r.info->id);
            Record("onReviewFlowRequested", engine::Json::object());
        }
        result.Complete(std::move(r));
    });
    return result;
}

engine::Future<std::optional<ServiceError>> SandboxStoreReview::LaunchReviewFlow(const ReviewInfo& info) {
    Record("launchReviewFlow");
    engine::Future<std::optional<ServiceError>> result;
    auto it = std::find(unused_.begin(), unused_.end(), info.id);
    // Rejection is the default: an unknown or spent id fails without taking an outcome from the
    // launch script.
    Outcome outcome = Outcome::Fail("Review info is not valid or was already used");
    if (it != unused_.end()) {
        // The id is spent even if the scripted launch then fails, so another try needs a new
        // request.
        unused_.erase(it);
        outcome = script_.launch.Next();
    }
    const double after = outcome.is("fail") ? script_.latency : script_.launchSeconds;
    auto complete = [this, result, outcome]() mutable {
        std::optional<ServiceError> error;
        if (outcome.is("fail")) {
            error = ServiceError{-1, outcome.message};
            Record("onReviewFlowLaunched", {{"message", outcome.message}});
        } else {
            ++launchesShown_;
            Record("onReviewFlowLaunched", engine::Json::object());
        }
        result.Complete(error);
    };
    // Failures never wait for the user; they are reported after script_.latency.
    if (script_.userAnswers && !outcome.is("fail"))
        pendingAnswer_ = std::move(complete);
    else
        Later(after, std::move(complete));
    return result;
}

bool SandboxStoreReview::AnswerByUser() {
    if (!pendingAnswer_) return false;
    // Going through Later completes the future in a later frame and not inside this call.
    Later(0.0, std::move(pendingAnswer_));
    // A moved-from std::function may still test as set, so it is cleared to make a second answer
    // return false.
    pendingAnswer_ = nullptr;
    return true;
}

SandboxStoreReview::SandboxStoreReview(engine::World& world, std::shared_ptr<Trace> trace)
    : SandboxStoreReview(world, std::move(trace), Script()) {}

}  // namespace services
