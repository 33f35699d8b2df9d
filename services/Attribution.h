#pragma once
#include "engine/core/EnumNames.h"
#include <string>
#include <utility>
#include <vector>

namespace services {

// Which of our ad networks earned the revenue.
enum class AdRevenueSource { MobileAds, AdMediation };

using AttributionParameters = std::vector<std::pair<std::string, std::string>>;

struct AdRevenue {
    std::string networkName;
    AdRevenueSource source = AdRevenueSource::AdMediation;
    double revenue = 0.0;
    std::string currency;
    AttributionParameters extra;
};

// Ad-revenue attribution: tells the install-attribution partner what the app earned and did.
class Attribution {
public:
    virtual ~Attribution() = default;

    virtual void LogAdRevenue(const AdRevenue& revenue) = 0;
    virtual void LogInAppEvent(const std::string& name, const AttributionParameters& parameters) = 0;
};

}  // namespace services

template <>
struct engine::EnumNames<services::AdRevenueSource> {
    static constexpr std::array<std::pair<services::AdRevenueSource, std::string_view>, 2> values{
        {{services::AdRevenueSource::MobileAds, "mobile_ads"},
         {services::AdRevenueSource::AdMediation, "ad_mediation"}}};
};
