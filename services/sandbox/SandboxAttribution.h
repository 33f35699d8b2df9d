/*
 * Holds two lists that only grow, one of ad revenues and one of in-app events; the logging methods
 * fill them and the accessors expose them.
 */
#pragma once
#include "services/Attribution.h"
#include "services/sandbox/SandboxService.h"

#include <string>
#include <vector>

namespace services {

// Revenue attribution: records what it is told.
class SandboxAttribution final : public Attribution, public SandboxService {
public:
    SandboxAttribution(engine::World& world, std::shared_ptr<Trace> trace);

    void LogAdRevenue(const AdRevenue& revenue) override;
    void LogInAppEvent(const std::string& name, const AttributionParameters& parameters) override;

    // This refers to the live list, so a later LogAdRevenue may invalidate iterators into it.
    const std::vector<AdRevenue>& revenues() const { return revenues_; }
    const std::vector<std::pair<std::string, AttributionParameters>>& inAppEvents() const { return inAppEvents_; }

private:
    std::vector<AdRevenue> revenues_;
    std::vector<std::pair<std::string, AttributionParameters>> inAppEvents_;
};

}  // namespace services
