#pragma once
#include "services/StoreReview.h"
#include "services/sandbox/Outcome.h"
#include "services/sandbox/SandboxService.h"
#include "services/sandbox/ScriptRules.h"

namespace services {

// The store's in-app review played by a script: requests and launches "ok" | "fail:<message>".
// A review info works for one launch, as the store's does.
class SandboxStoreReview final : public StoreReview, public SandboxService {
public:
    struct Script {
        OutcomeSequence request;
        OutcomeSequence launch;
        double latency = 0.5;
        double launchSeconds = 3.0;  // the card on screen
        // A window shows the card and the user answers it (AnswerByUser) instead of the script's
        // launchSeconds; the flow ends the same way.
        bool userAnswers = false;

        template <class V>
        void Fields(V& v) {
            v("request", request, OutcomeRule{{"ok"}});
            v("launch", launch, OutcomeRule{{"ok"}});
            v("latency", latency, kScriptSeconds);
            v("launchSeconds", launchSeconds, kScriptSeconds);
        }
    };

    SandboxStoreReview(engine::World& world, std::shared_ptr<Trace> trace, Script script);
    // Nested scripts cannot be default arguments inside their own class.
    SandboxStoreReview(engine::World& world, std::shared_ptr<Trace> trace);

    engine::Future<ReviewFlowRequest> RequestReviewFlow() override;
    engine::Future<std::optional<ServiceError>> LaunchReviewFlow(const ReviewInfo& info) override;

    Script& script() { return script_; }
    int launchesShown() const { return launchesShown_; }
    // The review card is on screen waiting for the user (userAnswers only).
    bool cardShowing() const { return static_cast<bool>(pendingAnswer_); }
    // The user rated or dismissed the card: the launch completes in the next frame. False when no
    // card is waiting.
    bool AnswerByUser();

private:
    Script script_;
    std::function<void()> pendingAnswer_;
    uint64_t lastIssued_ = 0;
    std::vector<uint64_t> unused_;
    int launchesShown_ = 0;
};

}  // namespace services
