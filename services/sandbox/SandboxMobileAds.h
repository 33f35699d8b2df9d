#pragma once
#include "services/BuildSettings.h"
#include "services/MobileAds.h"
#include "services/sandbox/Outcome.h"
#include "services/sandbox/SandboxService.h"
#include "services/sandbox/ScriptRules.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace services {

// The mobile-ads network played by a script. Outcome kinds: initialize "ok" (a status with the
// adapter map), "noAdapterMap" (a status without one), "none" (no status at all); app-open loads
// "ok" | "fail:<message>" per ad unit; shows "ok" | "fail:<message>".
class SandboxMobileAds final : public MobileAds, public SandboxService {
public:
    struct AppOpenScript {
        // By ad-unit id (the secret of the build); units not listed use `otherLoad`.
        std::map<std::string, OutcomeSequence> load;
        OutcomeSequence otherLoad;
        OutcomeSequence show;
        double latency = 1.0;      // load to its answer
        double showLatency = 0.1;  // show to presented or failed
        double viewSeconds = 5.0;  // presented to dismissed
        int64_t paidMicros = 4000;
        std::string currencyCode = "USD";
        AdValuePrecision precision = AdValuePrecision::Precise;
        std::string adapterClassName = "Sandbox Adapter";
        std::string adSourceInstanceName = "Sandbox (default)";

        // A file names the build's ad units by tier: {"tier1": [...], "tier2": [...], "tier3": [...],
        // "other": [...]}, each tier resolved through `units` to the id this script is keyed by.
        struct TierLoads {
            const BuildSettings::AppOpenAdUnits& units;
            engine::Status Read(const engine::Json& json, AppOpenScript& out, const std::string& path) const;
        };

        template <class V>
        void Fields(V& v, const BuildSettings::AppOpenAdUnits& units) {
            v("load", *this, TierLoads{units});
            v("show", show, OutcomeRule{{"ok"}});
            v("latency", latency, kScriptSeconds);
            v("showLatency", showLatency, kScriptSeconds);
            v("viewSeconds", viewSeconds, kScriptSeconds);
            v("paidMicros", paidMicros, engine::Range{0.0, static_cast<double>(int64_t{1} << 50)});
            v("currency", currencyCode, engine::NonEmpty{});
            v("precision", precision);
            v("adapterClassName", adapterClassName);
            v("adSourceInstanceName", adSourceInstanceName);
        }
    };
    struct Script {
        OutcomeSequence initialize;
        double initLatency = 0.5;
        std::vector<AdapterStatus> adapters{{"Sandbox Adapter", AdapterStatus::State::Ready, ""}};
        // A key of its own beside the network's (see its field list).
        AppOpenScript appOpen;

        // The adapter map as a file writes it: {"name": "ready" or "notReady", ...}, in its order.
        struct AdapterMap {
            engine::Status Read(const engine::Json& json, std::vector<AdapterStatus>& out,
                                const std::string& path) const;
        };

        template <class V>
        void Fields(V& v) {
            v("initialize", initialize, OutcomeRule{{"ok", "noAdapterMap", "none"}, false});
            v("initLatency", initLatency, kScriptSeconds);
            v("adapters", adapters, AdapterMap{});
        }
    };

    SandboxMobileAds(engine::World& world, std::shared_ptr<Trace> trace, Script script);
    // Nested scripts cannot be default arguments inside their own class.
    SandboxMobileAds(engine::World& world, std::shared_ptr<Trace> trace);

    void SetPauseAppWhileFullScreen(bool on) override;
    void SetRaiseEventsOnMainThread(bool on) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(std::function<void(const std::optional<InitializationStatus>&)> done) override;
    void LoadAppOpen(const std::string& adUnitId, std::function<void(const AppOpenLoadResult&)> done) override;

    // The platform telling the network that the app left or came back; the notice follows in the
    // next frame.
    void ChangeAppState(AppState state);

    Script& script() { return script_; }
    bool initialized() const { return initialized_; }

    // What a front end shows for the network: the app-open advertisement from its presented
    // notice to its dismissal.
    struct AppOpenShowing {
        std::string adUnit;  // masked
        double presentedAt;  // real seconds on the world's clock
        double viewSeconds;  // dismissed by itself this long after it was presented
    };
    const std::optional<AppOpenShowing>& appOpenShowing() const { return appOpenShowing_; }
    // The player closes it early: it leaves the screen now and its dismissed notice comes in the
    // next frame. False when none is showing.
    bool DismissByPlayer();
    const RequestConfiguration& requestConfiguration() const { return configuration_; }

private:
    friend class SandboxAppOpenAd;
    void RecordNotice(std::string_view name, engine::Json args = engine::Json::object()) const {
        Record(name, std::move(args));
    }
    void Deliver(double seconds, std::function<void()> call) const { Later(seconds, std::move(call)); }

    Script script_;
    RequestConfiguration configuration_;
    bool initialized_ = false;
    std::optional<AppOpenShowing> appOpenShowing_;
    std::function<void()> dismissShowing_;
    uint64_t appOpenGeneration_ = 0;  // drops the timed dismissal of an ad the player closed
};

}  // namespace services
