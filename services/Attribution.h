#pragma once
#include <string>
#include <utility>
#include <vector>

namespace services {

// Which of our ad networks earned the revenue.
enum class AdRevenueSource { MobileAds, AdMediation };

const char* AdRevenueSourceName(AdRevenueSource source);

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
