/*
 * Keeps logged events, the latest consent for each type and the crash-report switch in memory, and
 * passes every call to Record as well. The dependency check is the one delayed part: it returns a
 * future at once and completes it after the script's latency.
 */
#include "services/sandbox/SandboxEventAnalytics.h"

#include <algorithm>

namespace services {

SandboxEventAnalytics::SandboxEventAnalytics(engine::World& world, std::shared_ptr<Trace> trace, Script script)
    : SandboxService(world, std::move(trace), "analytics"), script_(script) {}

void SandboxEventAnalytics::LogEvent(const std::string& name, const std::vector<EventParameter>& parameters) {
    engine::Json params = engine::Json::object();
    // visit passes on the value in its own type, so a number need not become text. If two
    // parameters share a name the last one wins here, while events_ keeps both.
    for (const auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    Record("logEvent", {{"event", name}, {"params", params}});
    events_.push_back({name, parameters});
}

void SandboxEventAnalytics::SetConsent(const std::vector<AnalyticsConsent>& consent) {
    engine::Json args = engine::Json::object();
    for (const auto& c : consent) {
        args[engine::EnumName(c.type)] = c.state == AnalyticsConsentState::Granted ? "Granted" : "Denied";
        // Replaces the entry of a known type and appends a new type, so types left out of this
        // call keep their earlier state.
        auto it = std::find_if(consent_.begin(), consent_.end(), [&](const auto& k) { return k.type == c.type; });
        if (it != consent_.end())
            *it = c;
        else
            consent_.push_back(c);
    }
    Record("setConsent", args);
}

void SandboxEventAnalytics::SetCrashReportCollection(bool on) {
    Record("setCrashReportCollection", {{"on", on}});
    crashReports_ = on;
}

engine::Future<DependencyStatus> SandboxEventAnalytics::CheckAndFixDependencies() {
    Record("checkDependencies");
    engine::Future<DependencyStatus> result;
    // Copied now, so changing the script during the wait does not alter this answer.
    const DependencyStatus status = script_.dependencyStatus;
    Later(script_.latency, [this, result, status]() mutable {
        Record("onDependencyStatus", {{"status", engine::EnumName(status)}});
        result.Complete(status);
    });
    return result;
}

SandboxEventAnalytics::SandboxEventAnalytics(engine::World& world, std::shared_ptr<Trace> trace)
    : SandboxEventAnalytics(world, std::move(trace), Script()) {}

}  // namespace services
