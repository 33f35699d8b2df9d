#pragma once
#include "services/DeviceClock.h"
#include "services/RemoteConfig.h"
#include "services/sandbox/Outcome.h"
#include "services/sandbox/SandboxService.h"
#include "services/sandbox/ScriptRules.h"

#include <string>
#include <utility>
#include <vector>

namespace services {

// Remote configuration played by a script: the server holds `values`; a fetch takes `latency`
// and ends as scripted: "ok" (completed, success), "faulted" (faulted, failure: error),
// "throttled" (faulted, failure: throttled for `throttleSeconds`), "cancelled" (cancelled,
// failure: error). While another fetch is still out the fetch info reads pending. Activation
// makes the last fetched values the active ones at once; its future completes a frame later.
class SandboxRemoteConfig final : public RemoteConfig, public SandboxService {
public:
    struct Script {
        std::vector<std::pair<std::string, std::string>> values;  // in the server's order
        OutcomeSequence fetch;
        double latency = 1.0;
        double throttleSeconds = 3600.0;

        template <class V>
        void Fields(V& v) {
            // The service holds text; numbers, truth values and documents are kept as written.
            v("values", values, TextValuesRule{});
            v("fetch", fetch, OutcomeRule{{"ok", "faulted", "throttled", "cancelled"}, false});
            v("latency", latency, kScriptSeconds);
            v("throttleSeconds", throttleSeconds, kScriptSeconds);
        }
    };

    SandboxRemoteConfig(engine::World& world, std::shared_ptr<Trace> trace, std::shared_ptr<DeviceClock> clock,
                        Script script);
    // Nested scripts cannot be default arguments inside their own class.
    SandboxRemoteConfig(engine::World& world, std::shared_ptr<Trace> trace, std::shared_ptr<DeviceClock> clock);

    std::vector<std::pair<std::string, RemoteValue>> AllValues() override;
    RemoteValue Value(const std::string& key) override;
    engine::Future<FetchOutcome> Fetch(double cacheExpirySeconds) override;
    FetchInfo Info() override;
    engine::Future<bool> Activate() override;

    Script& script() { return script_; }

private:
    FetchInfo CurrentInfo() const;

    Script script_;
    std::shared_ptr<DeviceClock> clock_;
    std::vector<std::pair<std::string, std::string>> fetched_;
    std::vector<std::pair<std::string, std::string>> active_;
    bool hasFetched_ = false;
    int inFlight_ = 0;
    FetchInfo info_;
};

}  // namespace services
