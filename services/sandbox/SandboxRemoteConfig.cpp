/*
 * Configuration text passes through three stages: a successful fetch copies script_.values into
 * fetched_, Activate copies fetched_ into active_, and AllValues and Value read active_ alone. A
 * caller therefore sees new values only after a fetch has completed and Activate has been called
 * after it. Fetch results also update info_, which Info reports with the pending state laid over
 * it.
 */
#include "services/sandbox/SandboxRemoteConfig.h"

#include <algorithm>

namespace services {

namespace {
int64_t EpochMillis(WallTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
}  // namespace

SandboxRemoteConfig::SandboxRemoteConfig(engine::World& world, std::shared_ptr<Trace> trace,
                                         std::shared_ptr<DeviceClock> clock, Script script)
    : SandboxService(world, std::move(trace), "remote_config"), script_(std::move(script)), clock_(std::move(clock)) {}

std::vector<std::pair<std::string, RemoteValue>> SandboxRemoteConfig::AllValues() {
    std::vector<std::pair<std::string, RemoteValue>> out;
    engine::Json keys = engine::Json::array();
    for (const auto& [k, v] : active_) {
        out.emplace_back(k, RemoteValue(v));
        keys.push_back(k);
    }
    Record("allValues", {{"keys", keys}});
    return out;
}

RemoteValue SandboxRemoteConfig::Value(const std::string& key) {
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& kv) { return kv.first == key; });
    // A key that is not active gives empty text, which the trace shows just like a key whose value
    // is empty.
    std::string value = it == active_.end() ? std::string() : it->second;
    Record("value", {{"key", key}, {"result", value}});
    return RemoteValue(value);
}

engine::Future<FetchOutcome> SandboxRemoteConfig::Fetch(double cacheExpirySeconds) {
    // The expiry only goes into the trace: each call takes the next scripted outcome and waits the
    // full latency, however recent the last success.
    Record("fetch", {{"cacheExpirySeconds", cacheExpirySeconds}});
    engine::Future<FetchOutcome> result;
    // The outcome is fixed at the call, so overlapping fetches take theirs in call order; the
    // values are read from the script only on completion.
    const Outcome outcome = script_.fetch.Next();
    // A count rather than a flag: with two fetches out, the first to finish leaves 1, and the
    // status still reads pending.
    ++inFlight_;
    Later(script_.latency, [this, result, outcome]() mutable {
        // Lowered before the record below, so that this fetch does not report itself as pending.
        --inFlight_;
        FetchOutcome task = FetchOutcome::Completed;
        if (outcome.is("ok")) {
            fetched_ = script_.values;
            hasFetched_ = true;
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.failureReason = FetchFailureReason::None;
            info_.fetchTime = clock_->UtcNow();
        } else {
            // Failures leave fetched_ and fetchTime as the last success set them, so a later
            // Activate still has those values to use.
            task = outcome.is("cancelled") ? FetchOutcome::Cancelled : FetchOutcome::Faulted;
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.failureReason = outcome.is("throttled") ? FetchFailureReason::Throttled : FetchFailureReason::Error;
            if (outcome.is("throttled"))
                info_.throttledEnd = clock_->UtcNow() + std::chrono::duration_cast<WallTime::duration>(
                                                            std::chrono::duration<double>(script_.throttleSeconds));
        }
        Record("onFetchDone", {{"task", engine::EnumName(task)},
                               {"lastFetchStatus", engine::EnumName(CurrentInfo().lastFetchStatus)}});
        result.Complete(task);
    });
    return result;
}

FetchInfo SandboxRemoteConfig::CurrentInfo() const {
    FetchInfo info = info_;
    // Pending is written to the copy only; info_ keeps the last finished result for when no fetch
    // is out.
    if (inFlight_ > 0) info.lastFetchStatus = LastFetchStatus::Pending;
    return info;
}

FetchInfo SandboxRemoteConfig::Info() {
    FetchInfo info = CurrentInfo();
    Record("fetchInfo", {{"lastFetchStatus", engine::EnumName(info.lastFetchStatus)},
                         {"failureReason", engine::EnumName(info.failureReason)},
                         {"fetchTimeMs", EpochMillis(info.fetchTime)},
                         {"throttledEndMs", EpochMillis(info.throttledEnd)}});
    return info;
}

engine::Future<bool> SandboxRemoteConfig::Activate() {
    Record("activate");
    engine::Future<bool> result;
    // Compared before active_ is overwritten. A second Activate with no fetch between gives false;
    // the same pairs in another order count as changed.
    const bool changed = hasFetched_ && fetched_ != active_;
    if (hasFetched_) active_ = fetched_;
    Later(0.0, [this, result, changed]() mutable {
        Record("onActivated", {{"changed", changed}, {"fetchTimeMs", EpochMillis(info_.fetchTime)}});
        result.Complete(changed);
    });
    return result;
}

SandboxRemoteConfig::SandboxRemoteConfig(engine::World& world, std::shared_ptr<Trace> trace,
                                         std::shared_ptr<DeviceClock> clock)
    : SandboxRemoteConfig(world, std::move(trace), std::move(clock), Script()) {}

}  // namespace services
