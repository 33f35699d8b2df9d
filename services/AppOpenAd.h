#pragma once
#include "engine/core/EnumNames.h"
#include "engine/scene/Event.h"
#include "services/ServiceError.h"

#include <cstdint>
#include <string>

namespace services {

// How sure the network is of a paid amount, as the mobile-ads network names it.
enum class AdValuePrecision { Unknown, Estimated, PublisherProvided, Precise };

// The money one impression earned.
struct AdValue {
    std::string currencyCode;
    int64_t valueMicros = 0;  // millionths of a currency unit
    AdValuePrecision precision = AdValuePrecision::Unknown;
};

// Who served a loaded advertisement.
struct ResponseInfo {
    std::string mediationAdapterClassName;
    std::string adSourceInstanceName;  // of the loaded adapter's response
};

// One loaded app-open advertisement of the mobile-ads network. Its notices arrive on the main
// thread during a frame after Show, never inside it.
class AppOpenAd {
public:
    virtual ~AppOpenAd() = default;

    virtual void Show() = 0;
    virtual ResponseInfo responseInfo() const = 0;

    engine::Event<> presented;
    engine::Event<> impressionRecorded;
    engine::Event<const AdValue&> paid;
    engine::Event<> dismissed;
    engine::Event<const ServiceError&> failedToPresent;
};

}  // namespace services

template <>
struct engine::EnumNames<services::AdValuePrecision> {
    static constexpr std::array<std::pair<services::AdValuePrecision, std::string_view>, 4> values{
        {{services::AdValuePrecision::Unknown, "Unknown"},
         {services::AdValuePrecision::Estimated, "Estimated"},
         {services::AdValuePrecision::PublisherProvided, "PublisherProvided"},
         {services::AdValuePrecision::Precise, "Precise"}}};
};
