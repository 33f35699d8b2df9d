/*
 * Pairs an in-memory log of analytics calls with a small script for the dependency check. Callers
 * log events and set consent through the overridden methods, and the const accessors show what has
 * arrived so far. The script can be changed between calls, because each dependency check reads it
 * afresh.
 */
#pragma once
#include "services/EventAnalytics.h"
#include "services/sandbox/SandboxService.h"
#include "services/sandbox/ScriptRules.h"

#include <string>
#include <vector>

namespace services {

// The event-analytics service: records what it is sent; the dependency check answers as scripted.
class SandboxEventAnalytics final : public EventAnalytics, public SandboxService {
public:
    struct Script {
        DependencyStatus dependencyStatus = DependencyStatus::Available;
        // Seconds from the dependency check to the completion of its future.
        double latency = 0.5;

        template <class V>
        void Fields(V& v) {
            v("dependencyStatus", dependencyStatus, engine::EnumSpelling::LowerFirst);
            v("latency", latency, kScriptSeconds);
        }
    };
    // One LogEvent call with its parameters in the order given, duplicates included.
    struct LoggedEvent {
        std::string name;
        std::vector<EventParameter> parameters;
    };

    SandboxEventAnalytics(engine::World& world, std::shared_ptr<Trace> trace, Script script);
    // Nested scripts cannot be default arguments inside their own class.
    SandboxEventAnalytics(engine::World& world, std::shared_ptr<Trace> trace);

    void LogEvent(const std::string& name, const std::vector<EventParameter>& parameters = {}) override;
    void SetConsent(const std::vector<AnalyticsConsent>& consent) override;
    void SetCrashReportCollection(bool on) override;
    engine::Future<DependencyStatus> CheckAndFixDependencies() override;

    Script& script() { return script_; }
    // Events in call order; the reference shows later ones too, but a new event may invalidate
    // iterators.
    const std::vector<LoggedEvent>& events() const { return events_; }
    const std::vector<AnalyticsConsent>& consent() const { return consent_; }
    bool crashReportCollection() const { return crashReports_; }

private:
    Script script_;
    std::vector<LoggedEvent> events_;
    // At most one entry per type, in the order in which the types were first set.
    std::vector<AnalyticsConsent> consent_;
    bool crashReports_ = false;
};

}  // namespace services
