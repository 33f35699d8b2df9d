/*
 * Plays an ad network from a script: initialization, app-open loads, app state changes and the
 * player closing an ad. Requests are recorded at once; their results come through Later, which
 * records them and then calls back. A load draws its own outcome when it is requested, but the
 * show outcome only when it succeeds, and the ad carries that one until it is shown. The two Read
 * functions turn script JSON into load outcomes and adapter states.
 */
#include "services/sandbox/SandboxMobileAds.h"

#include "services/sandbox/SandboxAppOpenAd.h"

namespace services {

// Translates the file's tier names into ad unit ids through units, because LoadAppOpen looks
// outcomes up by id. out is filled while reading, so after a Failure it may be partly changed.
engine::Status SandboxMobileAds::AppOpenScript::TierLoads::Read(const engine::Json& json, AppOpenScript& out,
                                                                const std::string& path) const {
    std::string error;
    engine::StrictObject tiers(json, path, error);
    const std::pair<const char*, const std::string*> byTier[] = {
        {"tier1", &units.tier1}, {"tier2", &units.tier2}, {"tier3", &units.tier3}};
    for (const auto& [tier, id] : byTier) {
        // A tier the file leaves out keeps no entry, so its unit's loads fall to "other".
        if (tiers.Has(tier))
            tiers(tier, out.load[*id], OutcomeRule{{"ok"}});
        else
            tiers.Known(tier);
    }
    tiers("other", out.otherLoad, OutcomeRule{{"ok"}});
    tiers.Finish();
    if (!error.empty()) return engine::Failure{error};
    return {};
}

// Reads an object that maps adapter names to states. The list is built apart and moved into out
// only when there was no error, so a failed read leaves out as it was.
engine::Status SandboxMobileAds::Script::AdapterMap::Read(const engine::Json& json, std::vector<AdapterStatus>& out,
                                                          const std::string& path) const {
    std::string error;
    engine::StrictObject map(json, path, error);
    std::vector<AdapterStatus> list;
    if (map.ok()) {
        for (const auto& [name, state] : json.items()) {
            AdapterStatus adapter{name, {}, ""};
            if (!map.Enum(name, adapter.state, engine::EnumSpelling::LowerFirst)) break;
            list.push_back(std::move(adapter));
        }
    }
    if (!error.empty()) return engine::Failure{error};
    out = std::move(list);
    return {};
}

SandboxMobileAds::SandboxMobileAds(engine::World& world, std::shared_ptr<Trace> trace, Script script)
    : SandboxService(world, std::move(trace), "mobile_ads"), script_(std::move(script)) {}

void SandboxMobileAds::SetPauseAppWhileFullScreen(bool on) { Record("setPauseAppWhileFullScreen", {{"on", on}}); }

void SandboxMobileAds::SetRaiseEventsOnMainThread(bool on) { Record("setRaiseEventsOnMainThread", {{"on", on}}); }

void SandboxMobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    engine::Json ids = engine::Json::array();
    // The recorded ids go through MaskSecret, while configuration_ keeps them as given.
    for (const auto& id : configuration.testDeviceIds) ids.push_back(MaskSecret(id));
    Record("setRequestConfiguration", {{"testDeviceIds", ids}});
    configuration_ = configuration;
}

void SandboxMobileAds::Initialize(std::function<void(const std::optional<InitializationStatus>&)> done) {
    Record("initialize");
    const Outcome outcome = script_.initialize.Next();
    Later(script_.initLatency, [this, outcome, done = std::move(done)] {
        // Set for every outcome, even "none", where done receives no status.
        initialized_ = true;
        std::optional<InitializationStatus> status;
        engine::Json args = {{"status", outcome.kind}};
        // The caller can get three shapes: "none" gives nullopt, "noAdapterMap" a status whose
        // adapters are left unset, and anything else a status with the scripted adapters.
        if (!outcome.is("none")) {
            status.emplace();
            if (!outcome.is("noAdapterMap")) {
                status->adapters = script_.adapters;
                engine::Json adapters = engine::Json::object();
                for (const auto& a : script_.adapters) adapters[a.name] = engine::EnumName(a.state);
                args["adapters"] = adapters;
            }
        }
        Record("onInitializationCompleted", args);
        if (done) done(status);
    });
}

void SandboxMobileAds::LoadAppOpen(const std::string& adUnitId, std::function<void(const AppOpenLoadResult&)> done) {
    Record("loadAppOpen", {{"adUnit", MaskSecret(adUnitId)}});
    auto it = script_.appOpen.load.find(adUnitId);
    // A unit with its own entry steps through its own sequence; all other units share otherLoad,
    // so a load of one moves the sequence on for the rest.
    const Outcome outcome = it != script_.appOpen.load.end() ? it->second.Next() : script_.appOpen.otherLoad.Next();
    // Decided at load time too, so a scenario's show outcomes follow the order of the loads.
    Later(script_.appOpen.latency, [this, adUnitId, outcome, done = std::move(done)] {
        AppOpenLoadResult result;
        if (outcome.is("fail")) {
            result.error = ServiceError{3, outcome.message};
            Record("onAppOpenLoadFailed", {{"adUnit", MaskSecret(adUnitId)}, {"message", outcome.message}});
        } else {
            // Reached only by loads that did not fail: after "fail" and "ok", the second load's ad
            // gets the first show outcome.
            const Outcome show = script_.appOpen.show.Next();
            result.ad =
                std::make_shared<SandboxAppOpenAd>(*this, AliveToken(), adUnitId, !show.is("fail"), show.message);
            Record("onAppOpenLoaded", {{"adUnit", MaskSecret(adUnitId)}});
        }
        if (done) done(result);
    });
}

void SandboxMobileAds::ChangeAppState(AppState state) {
    // Goes through Later even without a delay, so listeners do not run inside the ChangeAppState
    // call.
    Later(0.0, [this, state] {
        Record("onAppStateChanged", {{"state", state == AppState::Background ? "background" : "foreground"}});
        appStateChanged.Invoke(state);
    });
}

SandboxMobileAds::SandboxMobileAds(engine::World& world, std::shared_ptr<Trace> trace)
    : SandboxMobileAds(world, std::move(trace), Script()) {}

bool SandboxMobileAds::DismissByPlayer() {
    if (!appOpenShowing_) return false;
    ++appOpenGeneration_;
    // Reads the ad unit from appOpenShowing_, so it must come before the reset.
    Record("dismissedByPlayer", {{"adUnit", appOpenShowing_->adUnit}});
    // Cleared here and not in the deferred dismissal, so a second call before that runs returns
    // false and cannot dismiss the ad twice.
    appOpenShowing_.reset();
    Later(0.0, std::move(dismissShowing_));
    dismissShowing_ = nullptr;
    return true;
}

}  // namespace services
