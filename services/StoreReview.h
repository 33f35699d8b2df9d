#pragma once
#include "engine/scene/Routine.h"
#include "services/ServiceError.h"

#include <cstdint>
#include <optional>

namespace services {

// The store's permission to show its review card once.
struct ReviewInfo {
    uint64_t id = 0;
};

struct ReviewFlowRequest {
    std::optional<ReviewInfo> info;  // set exactly when error is not
    std::optional<ServiceError> error;
};

// The store's in-app review. Both steps complete on the main thread during a later frame.
class StoreReview {
public:
    virtual ~StoreReview() = default;

    virtual engine::Future<ReviewFlowRequest> RequestReviewFlow() = 0;
    // Completes with the error, or with nothing when the flow ran (the store never says whether
    // the user actually rated).
    virtual engine::Future<std::optional<ServiceError>> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

}  // namespace services
