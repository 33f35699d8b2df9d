#pragma once
#include "adkit/ads/AdController.h"
#include "engine/scene/Component.h"
#include "services/AdMediation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace adkit {

// The analytics and remote-configuration hub. Today it carries what the ad controller and the ad
// funnel reports rely on: the registered hub, the remote-data list (entry 0 is the interstitial
// interval in seconds), the analytics switch, the ad-shown events and the mediation network's
// revenue events. The analytics start-up and the remote-configuration fetch come with the hub's
// own work.
class KeshAnalysisManager : public engine::Component {
public:
    // One remote-configuration value as the designer declares it; the value fields hold the
    // default until a fetch overwrites them.
    struct RemoteConfigEntry {
        enum class DataType { NUMBER = 0, STRING = 1, BOOLEAN = 2, JSON = 3 };
        std::string name;
        DataType type = DataType::NUMBER;
        int32_t DefaultValue_Number = 0;
        std::string DefaultValue_String;
        bool DefaultValue_Boolean = false;
        std::string DefaultValue_Json;
    };

    // The scene's one hub, or null. Read directly where a missing hub is normal.
    static KeshAnalysisManager* Instance;
    // The same, with an error line in the log when there is none.
    static KeshAnalysisManager* instance();

    std::vector<RemoteConfigEntry> remote_Data;
    bool sendAnalytics = true;  // gates every event of the hub and of the ad funnel

    // "ad_static", "ad_interstitial", "ad_rewarded", ... by kind; tags outside the table send nothing.
    void AdAnalysis(AdController::AdType type);
    // "ad_banner", "ad_adaptive_banner", "ad_native"; IDLE_NATIVE sends nothing.
    void AdAnalysis(AdController::BannerAdTypes type);
    // An event of that name without parameters.
    void AdAnalysis(const std::string& eventName);
    // "ad_impression" with the mediation network's revenue, and the same revenue to attribution.
    void PaidAdAnalytics(const services::ImpressionData& data);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace adkit
