#include "adkit/rating/InappReviewManager.h"

#include "engine/scene/World.h"
#include "services/StoreReview.h"

namespace adkit {

void InappReviewManager::showRateMenu() { StartRoutine(requireRate()); }

engine::Routine InappReviewManager::requireRate() {
    // Real time: the game is usually paused while a rating prompt is up.
    co_await engine::WaitForSecondsRealtime(0.1);
    auto* store = world().GetService<services::StoreReview>();
    if (!store) co_return;
    engine::Future<services::ReviewFlowRequest> request = store->RequestReviewFlow();
    co_await request;
    // A refused request ends quietly: the store decides how often its card may show.
    if (request.value().error || !request.value().info) co_return;
    engine::Future<std::optional<services::ServiceError>> launch = store->LaunchReviewFlow(*request.value().info);
    // The store never says whether the user rated, so the outcome is not looked at.
    co_await launch;
}

}  // namespace adkit
