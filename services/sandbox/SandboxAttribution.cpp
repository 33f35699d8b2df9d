/*
 * Hands every reported ad revenue and in-app event to Record and then keeps a copy, so the reports
 * can be read back later in the order they were made. Nothing is delayed and no callback is
 * involved.
 */
#include "services/sandbox/SandboxAttribution.h"

namespace services {

namespace {
// Starts from an explicit object, so empty parameters come out as {} and not as null.
engine::Json ToJson(const AttributionParameters& parameters) {
    engine::Json out = engine::Json::object();
    for (const auto& [k, v] : parameters) out[k] = v;
    return out;
}
}  // namespace

SandboxAttribution::SandboxAttribution(engine::World& world, std::shared_ptr<Trace> trace)
    : SandboxService(world, std::move(trace), "attribution") {}

void SandboxAttribution::LogAdRevenue(const AdRevenue& revenue) {
    Record("adRevenue", {{"network", revenue.networkName},
                         {"source", engine::EnumName(revenue.source)},
                         {"revenue", revenue.revenue},
                         {"currency", revenue.currency},
                         {"params", ToJson(revenue.extra)}});
    revenues_.push_back(revenue);
}

void SandboxAttribution::LogInAppEvent(const std::string& name, const AttributionParameters& parameters) {
    Record("inAppEvent", {{"event", name}, {"params", ToJson(parameters)}});
    inAppEvents_.emplace_back(name, parameters);
}

}  // namespace services
