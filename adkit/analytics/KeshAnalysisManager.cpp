/*
 * Connects the game to analytics, remote configuration and attribution through services looked up
 * in the world, each of which may be absent. Start launches the analytics start-up as a routine
 * and appends the device-settings entries to remote_Data. A fetch runs from FetchFireBase through
 * FetchDataAsync and FetchComplete to OnRemoteDataFetched, which fills the entries, notifies their
 * listeners and hands the full set of values to the ad controller. Advertisement events and paid
 * impressions come in separately and go out only while sendAnalytics is set. Small amounts from
 * the mobile-ads network wait in the preferences between calls.
 */
#include "adkit/analytics/KeshAnalysisManager.h"

#include "adkit/ads/AdConstants.h"
#include "adkit/analytics/Decimal.h"
#include "adkit/device/DeviceSettingsManager.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/scene/StaticReset.h"
#include "engine/scene/World.h"
#include "services/Attribution.h"
#include "services/EventAnalytics.h"

#include <cmath>
#include <ctime>
#include <exception>
#include <limits>

namespace adkit {

using engine::Log;

KeshAnalysisManager* KeshAnalysisManager::Instance = nullptr;
static engine::AtWorldReset resetInstance{[] { KeshAnalysisManager::Instance = nullptr; }};

namespace {

constexpr const char* kAdValueKey = "tROAS";
// The dereference relies on the literal being valid for Parse. Parse uses nothing but compile-time
// constants from its own file, so the order in which files initialize their statics does not
// matter here.
const Decimal kReportThreshold = *Decimal::Parse("0.01");

std::string RedBold(const std::string& text) { return AdConstants::Colorize(text, "red", true); }

const char* const kDefaultsStay = "Remote config fetch failed, local default values stay in force";

// "2025-06-02 07:00:01 UTC"
std::string UtcText(services::WallTime time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm tm{};
    // gmtime_r fills the caller's structure instead of a shared static one, so calls on different
    // threads do not overwrite each other's result.
    gmtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

}  // namespace

KeshAnalysisManager* KeshAnalysisManager::instance() {
    if (!Instance)
        Log::Error("KeshAnalysisManager instance is null. Make sure the instance is initialized before accessing it.");
    // The error line does not stop the caller: null is still returned and has to be checked.
    return Instance;
}

// ---------------------------------------------------------------- lifecycle

void KeshAnalysisManager::Awake() {
    // The first hub wins. A later one removes its whole game object, not just this component, so
    // anything else placed on that object goes with it.
    if (Instance && Instance != this) {
        world().Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void KeshAnalysisManager::Start() {
    if (Instance != this) return;  // a duplicate on its way out
    StartRoutine(firebaseAnalysis());
    SetupPluginRemoteData();
}

void KeshAnalysisManager::OnDestroy() {
    // A duplicate that is being destroyed must leave the surviving hub's pointer alone.
    if (Instance == this) Instance = nullptr;
}

void KeshAnalysisManager::OnApplicationPause(bool paused) {
    // Without this check a duplicate that has not gone yet would pass the same pause change to the
    // mediation service again.
    if (Instance != this) return;
    if (auto* mediation = world().GetService<services::AdMediation>()) mediation->SetAppPaused(paused);
}

engine::Routine KeshAnalysisManager::firebaseAnalysis() {
    services::EventAnalytics* analytics = world().GetService<services::EventAnalytics>();
    if (!analytics) {
        Log::Warning("No event-analytics service on this platform; analytics start-up skipped");
        // co_return skips the Invoke at the end of the routine, so this exit raises the event
        // itself; otherwise listeners waiting for the start-up would hear nothing on a platform
        // without the service.
        OnFirebaseInitialized.Invoke();
        co_return;
    }
    using services::AnalyticsConsentState;
    using services::AnalyticsConsentType;
    analytics->SetConsent({{AnalyticsConsentType::AdStorage, AnalyticsConsentState::Granted},
                           {AnalyticsConsentType::AnalyticsStorage, AnalyticsConsentState::Granted},
                           {AnalyticsConsentType::AdUserData, AnalyticsConsentState::Granted},
                           {AnalyticsConsentType::AdPersonalization, AnalyticsConsentState::Granted}});
    Log::Info("Checking Dependencies");
    try {
        const services::DependencyStatus status = co_await analytics->CheckAndFixDependencies();
        // Crash reporting is switched on before the status is looked at, so it applies even when
        // the dependencies turn out to be unavailable.
        analytics->SetCrashReportCollection(true);
        if (status != services::DependencyStatus::Available) {
            Log::Error(std::string("Event analytics could not start, its dependencies are ") +
                       engine::EnumName(status));
        } else {
            sendAnalytics = true;
            AdConstants::DebugGreen("Event analytics initialized");
        }
    } catch (const std::exception&) {
        // The start-up is best effort: the listeners below run whatever happened.
    }
    // Placed after the try block so that it is reached on success, on a bad status and after a
    // caught exception alike.
    OnFirebaseInitialized.Invoke();
}

// ---------------------------------------------------------------- device-settings entries

void KeshAnalysisManager::SetupPluginRemoteData() {
    auto* settings = GetComponent<DeviceSettingsManager>();
    if (!settings || !settings->_adsSettings) return;
    // Both documents are appended behind what the designer declared. This order matters because
    // the ad controller reads entry 0 by position, so a designer entry there must not be
    // displaced.
    remote_adsSettings = RegisterJsonEntry(
        "Device_Settings", engine::ToJsonText(settings->_adsSettings->deviceSettings),
        &KeshAnalysisManager::OnFetchAdsSettings, "Json Devices Formatting Failed", "Defaul Device Json Settings ");
    remote_LowEndDevices = RegisterJsonEntry("LowEndDevices", engine::ToJsonText(settings->_adsSettings->lowEndDevices),
                                             &KeshAnalysisManager::OnFetchLowEndDevicesSettings,
                                             "Json Low End Formatting Failed", "Defaul Low End Json Settings ");
}

std::optional<size_t> KeshAnalysisManager::RegisterJsonEntry(const char* name, std::string json,
                                                             void (KeshAnalysisManager::*handler)(RemoteConfigEntry&),
                                                             const char* failure, const char* registered) {
    if (json.empty()) {
        Log::Error(failure);
        return std::nullopt;
    }
    RemoteConfigEntry entry(name, DataType::JSON, 0, {}, false, json);
    // The listener lives in the entry and may be called long after registration, so it holds a Ref
    // and checks it instead of capturing a bare this pointer.
    engine::Ref<KeshAnalysisManager> self(this);
    entry.onFetched.AddListener([self, handler](RemoteConfigEntry& fetched) {
        if (KeshAnalysisManager* hub = self.get()) (hub->*handler)(fetched);
    });
    // The listener is attached before the move, so the stored entry already carries it. The local
    // entry must not be used after this line.
    remote_Data.push_back(std::move(entry));
    Log::Info(registered + json);
    // A position stays valid when the vector grows, whereas a pointer or reference to the entry
    // could be left dangling by a later append.
    return remote_Data.size() - 1;
}

void KeshAnalysisManager::OnFetchAdsSettings(RemoteConfigEntry& entry) {
    AdConstants::DebugGreen("Android Ads Settings Fetched Sucessfully Data: " + entry.DefaultValue_Json);
    // Takes effect at the next ApplyDeviceSettings; the start-up scene runs one after each fetch.
    if (auto* settings = GetComponent<DeviceSettingsManager>()) settings->deviceSettingsJson = entry.DefaultValue_Json;
}

void KeshAnalysisManager::OnFetchLowEndDevicesSettings(RemoteConfigEntry& entry) {
    AdConstants::DebugGreen("Low End Devices Ads Settings Fetched Sucessfully Data: " + entry.DefaultValue_Json);
}

// ---------------------------------------------------------------- remote configuration

void KeshAnalysisManager::FetchFireBase() {
    try {
        // The returned future is dropped because the result arrives through FetchComplete. The
        // catch covers exceptions thrown while the fetch is being started; FetchComplete has a
        // handler of its own.
        FetchDataAsync();
    } catch (const std::exception& e) {
        Log::Error(std::string("Remote config fetch could not start: ") + e.what());
    }
}

engine::Future<services::FetchOutcome> KeshAnalysisManager::FetchDataAsync() {
    auto* remote = world().GetService<services::RemoteConfig>();
    if (!remote) {
        Log::Warning("No remote-configuration service on this platform; local default values stay in force");
        // The default future has no continuation attached here, so FetchComplete does not run on
        // this path and OnRemoteConfigInitialized is not raised.
        return {};
    }
    engine::Future<services::FetchOutcome> fetch = remote->Fetch(0.0);
    engine::Ref<KeshAnalysisManager> self(this);
    // The hub can be destroyed while the request is under way, so the continuation looks it up
    // through the Ref and drops the outcome when it is gone.
    fetch.Then([self](const services::FetchOutcome& outcome) {
        if (KeshAnalysisManager* hub = self.get()) hub->FetchComplete(outcome);
    });
    return fetch;
}

void KeshAnalysisManager::FetchComplete(services::FetchOutcome outcome) {
    try {
        // The outcome only selects a log line. What happens next is decided further down by the
        // lastFetchStatus the service reports.
        switch (outcome) {
        case services::FetchOutcome::Cancelled:
            Log::Info("Fetch canceled.");
            break;
        case services::FetchOutcome::Faulted:
            Log::Info("Fetch encountered an error.");
            break;
        case services::FetchOutcome::Completed:
            Log::Info("Fetch completed successfully!");
            break;
        }
        auto* remote = world().GetService<services::RemoteConfig>();
        if (!remote) return;
        const services::FetchInfo info = remote->Info();
        switch (info.lastFetchStatus) {
        case services::LastFetchStatus::Success: {
            engine::Ref<KeshAnalysisManager> self(this);
            remote->Activate().Then([self, remote](const bool&) {
                if (!self) return;
                Log::Info("Remote data loaded and ready (last fetch time " + UtcText(remote->Info().fetchTime) + ").");
            });
            // The entries are filled before the event is raised, so listeners of
            // OnRemoteConfigInitialized find remote_Data as this fetch left it.
            OnRemoteDataFetched();
            OnRemoteConfigInitialized.Invoke();
            break;
        }
        case services::LastFetchStatus::Failure:
            Log::Info(RedBold(kDefaultsStay));
            // A failed fetch raises the event too, so code that waits for configuration carries on
            // with the values it already has.
            OnRemoteConfigInitialized.Invoke();
            if (info.failureReason == services::FetchFailureReason::Throttled)
                Log::Info("Fetch throttled until " + UtcText(info.throttledEnd));
            else if (info.failureReason == services::FetchFailureReason::Error)
                Log::Info("Fetch failed for unknown reason");
            break;
        // A pending status raises no event, because there is no final result to announce yet.
        case services::LastFetchStatus::Pending:
            Log::Info("Latest Fetch call still pending.");
            break;
        }
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void KeshAnalysisManager::OnRemoteDataFetched() {
    try {
        auto* remote = world().GetService<services::RemoteConfig>();
        if (!remote) return;
        const auto values = remote->AllValues();
        for (const auto& [key, value] : values) {
            // By position: a handler may append entries of its own.
            for (size_t i = 0; i < remote_Data.size(); ++i) {
                // The test asks whether the entry's name contains the key, not the reverse: key
                // "Settings" would match entry "Device_Settings", but key "Device_Settings_v2"
                // would not. One key can therefore fill several entries, and when several keys
                // match one entry, the last one visited wins.
                if (remote_Data[i].name.find(key) == std::string::npos) continue;
                // The reference is taken anew for each position, because an entry appended by a
                // handler can reallocate the vector and invalidate older references.
                RemoteConfigEntry& entry = remote_Data[i];
                switch (entry.type) {
                case DataType::NUMBER: {
                    // The fraction is cut off, not rounded: 30.9 becomes 30 and -2.7 becomes -2.
                    // Truncating first also lets the range check below see the very number that
                    // will be converted.
                    const double number = std::trunc(value.AsNumber());
                    // Out of range would be undefined as an int; such a value is the server's mistake.
                    if (!std::isfinite(number) || number < std::numeric_limits<int32_t>::min() ||
                        number > std::numeric_limits<int32_t>::max()) {
                        Log::Error("Remote value '" + key + "' = " + value.AsString() +
                                   " does not fit a whole number; '" + entry.name + "' keeps " +
                                   std::to_string(entry.DefaultValue_Number));
                        // Inside the switch, continue applies to the loop over the entries, so
                        // this entry keeps its old number and its onFetched is not raised.
                        continue;
                    }
                    entry.DefaultValue_Number = static_cast<int32_t>(number);
                    break;
                }
                case DataType::STRING:
                    entry.DefaultValue_String = value.AsString();
                    break;
                case DataType::BOOLEAN:
                    entry.DefaultValue_Boolean = value.AsBool();
                    break;
                case DataType::JSON:
                    entry.DefaultValue_Json = value.AsString();
                    break;
                }
                // Raised only after the value is stored, since handlers such as OnFetchAdsSettings
                // read it from the entry's own field.
                entry.onFetched.Invoke(entry);
            }
        }
        // The controller gets the whole set, including keys that match no entry, and only after
        // the entries and their handlers have been served.
        if (AdController* ads = AdController::instance) {
            AdController::RemoteValues all;
            for (const auto& [key, value] : values) all.emplace(key, value);
            ads->OnFirebaseCompleteFetching(all);
            Log::Info(AdConstants::Colorize("Custom remote data fetched", "green", true));
        }
    } catch (const std::exception& e) {
        // An exception part-way does not roll anything back: entries written before it keep their
        // fetched values, and those not yet reached stay as they were.
        Log::Error(e.what());
        Log::Error(RedBold(std::string(kDefaultsStay) + ": " + e.what()));
    }
}

// ---------------------------------------------------------------- advertisement events

void KeshAnalysisManager::AdAnalysis(AdController::AdType type) {
    using T = AdController::AdType;
    // Stays null for a kind without a case below, which is how such a kind ends up sending
    // nothing.
    const char* name = nullptr;
    switch (type) {
    case T::STATIC:
        name = "ad_static";
        break;
    case T::INTERSTITIAL:
        name = "ad_interstitial";
        break;
    case T::REWARDED:
        name = "ad_rewarded";
        break;
    case T::REWARDED_INTERSTITIAL:
        name = "ad_rewarded_interstitial";
        break;
    case T::NO_AD:
        name = "ad_no_reward";
        break;
    case T::OPEN_AD:
        name = "ad_app_open";
        break;
    case T::OPEN_AD_MAX:
        name = "ad_app_open_max";
        break;
    case T::INTERSTITIAL_LIMITED:
        name = "ad_limited_interstitial";
        break;
    }
    // The null check has to come before the conversion, because std::string must not be built from
    // a null pointer.
    if (name && sendAnalytics) AdAnalysis(std::string(name));
}

void KeshAnalysisManager::AdAnalysis(AdController::BannerAdTypes type) {
    using B = AdController::BannerAdTypes;
    const char* name = nullptr;
    switch (type) {
    case B::BANNER:
        name = "ad_banner";
        break;
    case B::ADAPTIVE:
        name = "ad_adaptive_banner";
        break;
    case B::NATIVE:
        name = "ad_native";
        break;
    // Listed without a name on purpose of the lookup: name stays null and the check after the
    // switch ends the call.
    case B::IDLE_NATIVE:
        break;
    }
    if (name && sendAnalytics) AdAnalysis(std::string(name));
}

void KeshAnalysisManager::AdAnalysis(const std::string& eventName) {
    // Checked here as well as in the two lookups above, because other code can call this overload
    // directly with a name of its own.
    if (!sendAnalytics) return;
    auto* analytics = world().GetService<services::EventAnalytics>();
    if (!analytics) return;
    try {
        analytics->LogEvent(eventName);
    } catch (const std::exception& e) {
        // A failed event is logged and swallowed, so reporting an advertisement does not throw a
        // standard exception into the code that showed it.
        Log::Error("Analytics event '" + eventName + "' not sent: " + e.what());
    }
}

// ---------------------------------------------------------------- revenue

void KeshAnalysisManager::setAdValue(const std::string& adFormat, const std::string& value) {
    // Each format has its own running total: "banner" is stored under "tROASbanner". getAdValue
    // must build the key in the same way.
    world().prefs().SetString(kAdValueKey + adFormat, value);
}

std::string KeshAnalysisManager::getAdValue(const std::string& adFormat) {
    // The "0" default lets the first impression of a format go through the same parse and add as
    // later ones.
    return world().prefs().GetString(kAdValueKey + adFormat, "0");
}

void KeshAnalysisManager::PaidAdAnalytics(const std::string& adFormat, const services::ResponseInfo* response,
                                          const services::AdValue* value) {
    if (response && value) AdConstants::DebugGreen("Paid ad event of " + adFormat);
    if (!sendAnalytics || !response || !value) return;

    // The amount arrives in millionths: 3500 becomes 0.0035. FromFloat rounds away the binary
    // error of the division, so the sums compare exactly with the threshold.
    const Decimal amount = Decimal::FromFloat(static_cast<float>(value->valueMicros) / 1000000.0f);
    const std::string stored = getAdValue(adFormat);
    const std::optional<Decimal> before = Decimal::Parse(stored);
    // An unreadable total and a sum that does not fit both end up as an empty sum, so the single
    // check below handles the two cases.
    const std::optional<Decimal> sum = before ? before->Plus(amount) : std::nullopt;
    if (!sum) {
        // Keeping the text lets a developer see what was there; the amount of this impression is lost.
        Log::Error("Stored ad revenue '" + std::string(kAdValueKey) + adFormat + "' = \"" + stored +
                   "\" does not read as a number; this paid event is dropped");
        return;
    }
    // Three impressions of 0.0035 store "0.0035", then "0.0070", and the third makes 0.0105, which
    // passes on to the reports. A sum of exactly 0.01 is reported too, as only smaller ones return
    // here.
    if (sum->Compare(kReportThreshold) < 0) {
        setAdValue(adFormat, sum->ToString());
        return;
    }
    try {
        if (auto* analytics = world().GetService<services::EventAnalytics>()) {
            analytics->LogEvent("ad_impression", {{"value", sum->ToDouble()},
                                                  {"currency", value->currencyCode},
                                                  {"precision", std::string(engine::EnumName(value->precision))},
                                                  {"network", response->mediationAdapterClassName}});
        }
        // Comes after LogEvent, so if that throws, the total stored before this impression
        // remains. It comes before the attribution call, so a failure there cannot cause the same
        // sum to be sent again.
        setAdValue(adFormat, "0");
        if (auto* attribution = world().GetService<services::Attribution>()) {
            attribution->LogAdRevenue({response->mediationAdapterClassName,
                                       services::AdRevenueSource::MobileAds,
                                       static_cast<double>(value->valueMicros),
                                       value->currencyCode,
                                       {{"ad_unit_name", response->adSourceInstanceName}, {"ad_format", adFormat}}});
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("Paid ad event not reported: ") + e.what());
    }
}

void KeshAnalysisManager::PaidAdAnalytics(const services::ImpressionData& data) {
    AdConstants::DebugGreen("Paid ad impression: " + data.adUnit + " / " + data.instanceName);
    if (!sendAnalytics) return;
    if (auto* analytics = world().GetService<services::EventAnalytics>()) {
        // The handler encloses the analytics event alone, so a failure there still lets the
        // attribution report below go out.
        try {
            analytics->LogEvent("ad_impression", {{"ad_platform", std::string("ironSource")},
                                                  {"ad_source", data.adNetwork},
                                                  {"ad_unit_name", data.adUnit},
                                                  {"ad_format", data.instanceName},
                                                  {"currency", std::string("USD")},
                                                  {"value", data.revenue}});
        } catch (const std::exception& e) {
            Log::Error(std::string("Analytics event 'ad_impression' not sent: ") + e.what());
        }
    }
    // Independent of the analytics service: a missing one does not hold this report back, while a
    // cleared sendAnalytics has already ended the call above.
    if (auto* attribution = world().GetService<services::Attribution>()) {
        attribution->LogAdRevenue({data.adNetwork,
                                   services::AdRevenueSource::AdMediation,
                                   data.revenue,
                                   "USD",
                                   {{"ad_unit_name", data.adUnit}, {"ad_format", data.instanceName}}});
    }
}

}  // namespace adkit
