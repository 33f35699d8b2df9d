#include "adkit/analytics/KeshAnalysisManager.h"

#include "adkit/ads/AdConstants.h"
#include "engine/core/Log.h"
#include "engine/scene/StaticReset.h"
#include "engine/scene/World.h"
#include "services/Attribution.h"
#include "services/EventAnalytics.h"

namespace adkit {

KeshAnalysisManager* KeshAnalysisManager::Instance = nullptr;
static engine::AtWorldReset resetInstance{[] { KeshAnalysisManager::Instance = nullptr; }};

KeshAnalysisManager* KeshAnalysisManager::instance() {
    if (!Instance)
        engine::Log::Error("KeshAnalysisManager instance is null. Make sure the instance is initialized before accessing it.");
    return Instance;
}

void KeshAnalysisManager::Awake() {
    if (Instance && Instance != this) {
        world().Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void KeshAnalysisManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void KeshAnalysisManager::AdAnalysis(AdController::AdType type) {
    using T = AdController::AdType;
    const char* name = nullptr;
    switch (type) {
        case T::STATIC: name = "ad_static"; break;
        case T::INTERSTITIAL: name = "ad_interstitial"; break;
        case T::REWARDED: name = "ad_rewarded"; break;
        case T::REWARDED_INTERSTITIAL: name = "ad_rewarded_interstitial"; break;
        case T::NO_AD: name = "ad_no_reward"; break;
        case T::OPEN_AD: name = "ad_app_open"; break;
        case T::OPEN_AD_MAX: name = "ad_app_open_max"; break;
        case T::INTERSTITIAL_LIMITED: name = "ad_limited_interstitial"; break;
    }
    if (name) AdAnalysis(std::string(name));
}

void KeshAnalysisManager::AdAnalysis(AdController::BannerAdTypes type) {
    using B = AdController::BannerAdTypes;
    const char* name = nullptr;
    switch (type) {
        case B::BANNER: name = "ad_banner"; break;
        case B::ADAPTIVE: name = "ad_adaptive_banner"; break;
        case B::NATIVE: name = "ad_native"; break;
        case B::IDLE_NATIVE: break;
    }
    if (name) AdAnalysis(std::string(name));
}

void KeshAnalysisManager::AdAnalysis(const std::string& eventName) {
    if (!sendAnalytics) return;
    if (auto* analytics = world().GetService<services::EventAnalytics>()) analytics->LogEvent(eventName);
}

void KeshAnalysisManager::PaidAdAnalytics(const services::ImpressionData& data) {
    AdConstants::DebugGreen("Paid ad impression: " + data.adUnit + " / " + data.instanceName);
    if (!sendAnalytics) return;
    if (auto* analytics = world().GetService<services::EventAnalytics>()) {
        analytics->LogEvent("ad_impression", {{"ad_platform", std::string("ironSource")},
                                              {"ad_source", data.adNetwork},
                                              {"ad_unit_name", data.adUnit},
                                              {"ad_format", data.instanceName},
                                              {"currency", std::string("USD")},
                                              {"value", data.revenue}});
    }
    if (auto* attribution = world().GetService<services::Attribution>()) {
        attribution->LogAdRevenue({data.adNetwork,
                                   services::AdRevenueSource::AdMediation,
                                   data.revenue,
                                   "USD",
                                   {{"ad_unit_name", data.adUnit}, {"ad_format", data.instanceName}}});
    }
}

}  // namespace adkit
