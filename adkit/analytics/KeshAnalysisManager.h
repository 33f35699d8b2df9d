#pragma once
#include "adkit/ads/AdController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Routine.h"
#include "services/AdMediation.h"
#include "services/AppOpenAd.h"
#include "services/RemoteConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace adkit {

// The one component through which the kit talks to event analytics and remote configuration.
// It starts the analytics service on its first frame (raising OnFirebaseInitialized when that is
// over, whatever the outcome), fetches remote values on request and copies each into the entries
// of remote_Data whose name contains the fetched key, sends one event per advertisement shown,
// and turns paid impressions of both ad networks into "ad_impression" events and attribution
// revenue. It expects a DeviceSettingsManager on its own object, whose documents it publishes as
// the "Device_Settings" and "LowEndDevices" entries.
//
// sendAnalytics gates every event sent here and by the session and ad-funnel reports.
class KeshAnalysisManager : public engine::Component {
public:
    struct RemoteConfigEntry;
    // Raised with the entry once a fetched value has been stored in it.
    class RemoteEvent : public engine::Event<RemoteConfigEntry&> {};

    // One remote-configuration value as the designer declares it. The value field of its type
    // holds the default until a fetch overwrites it, the fetched value after.
    struct RemoteConfigEntry {
        enum class DataType { NUMBER = 0, STRING = 1, BOOLEAN = 2, JSON = 3 };

        std::string name;  // a fetched key matches when this name contains it
        DataType type = DataType::NUMBER;
        int32_t DefaultValue_Number = 0;
        std::string DefaultValue_String;
        bool DefaultValue_Boolean = false;
        std::string DefaultValue_Json;
        RemoteEvent onFetched;

        RemoteConfigEntry() = default;
        RemoteConfigEntry(std::string name, DataType type, int32_t number = 0, std::string text = {},
                          bool boolean = false, std::string json = {})
            : name(std::move(name)),
              type(type),
              DefaultValue_Number(number),
              DefaultValue_String(std::move(text)),
              DefaultValue_Boolean(boolean),
              DefaultValue_Json(std::move(json)) {}
    };
    using DataType = RemoteConfigEntry::DataType;

    // The scene's one hub, or null. Read directly where a missing hub is normal.
    static KeshAnalysisManager* Instance;
    // The same, with an error line in the log when there is none.
    static KeshAnalysisManager* instance();

    // Entry 0 is read by the ad controller as the least number of seconds between interstitials.
    std::vector<RemoteConfigEntry> remote_Data;
    engine::Event<> OnFirebaseInitialized;      // once, when the analytics start-up is over
    engine::Event<> OnRemoteConfigInitialized;  // after each fetch that succeeded or failed
    bool sendAnalytics = true;

    // ---- advertisement events ----
    // "ad_static", "ad_interstitial", "ad_rewarded", ... by kind; tags outside the table send nothing.
    void AdAnalysis(AdController::AdType type);
    // "ad_banner", "ad_adaptive_banner", "ad_native"; IDLE_NATIVE sends nothing.
    void AdAnalysis(AdController::BannerAdTypes type);
    // An event of that name without parameters.
    void AdAnalysis(const std::string& eventName);

    // ---- revenue ----
    // The mobile-ads network: amounts of one ad format add up in the preferences ("tROAS" + format)
    // until they reach 0.01, then go out as one "ad_impression". Either argument may be absent.
    void PaidAdAnalytics(const std::string& adFormat, const services::ResponseInfo* response,
                         const services::AdValue* value);
    // The mediation network: every impression at once.
    void PaidAdAnalytics(const services::ImpressionData& data);
    void setAdValue(const std::string& adFormat, const std::string& value);
    std::string getAdValue(const std::string& adFormat);

    // ---- remote configuration ----
    void SetupPluginRemoteData();
    void FetchFireBase();
    engine::Future<services::FetchOutcome> FetchDataAsync();
    void FetchComplete(services::FetchOutcome outcome);
    void OnRemoteDataFetched();
    void OnFetchAdsSettings(RemoteConfigEntry& entry);
    void OnFetchLowEndDevicesSettings(RemoteConfigEntry& entry);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    engine::Routine firebaseAnalysis();
    // Appends a device-settings entry, or logs `failure` when its text is empty.
    std::optional<size_t> RegisterJsonEntry(const char* name, std::string json,
                                            void (KeshAnalysisManager::*handler)(RemoteConfigEntry&),
                                            const char* failure, const char* registered);

    // Positions in remote_Data of the two device-settings entries, once registered.
    std::optional<size_t> remote_adsSettings;
    std::optional<size_t> remote_LowEndDevices;
};

}  // namespace adkit
