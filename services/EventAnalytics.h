/*
 * Sets out what the game can ask of an event-analytics service and the plain value types it passes
 * along. The calls that log or configure return nothing, so a caller learns of no failure through
 * them; the dependency check alone hands back a future with a result. The tables at the end give
 * consent types and dependency states their text.
 */
#pragma once
#include "engine/core/EnumNames.h"
#include "engine/scene/Routine.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace services {

struct EventParameter {
    std::string name;
    // Holds exactly one of the three types. The integer comes first, so a parameter built without
    // a value carries the integer 0.
    std::variant<int64_t, double, std::string> value;
};

enum class AnalyticsConsentType { AdStorage, AnalyticsStorage, AdUserData, AdPersonalization };
enum class AnalyticsConsentState { Granted, Denied };

// Neither field has a default, so set both when building one.
struct AnalyticsConsent {
    AnalyticsConsentType type;
    AnalyticsConsentState state;
};

// Whether the service's libraries are in place on this device.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableMissing,
    UnavailableUpdating,
    UnavailableOther
};

// The event-analytics service.
class EventAnalytics {
public:
    virtual ~EventAnalytics() = default;

    // Leaving the parameters out passes an empty list. The default belongs to this declaration: a
    // call through the interface uses it even if an override names another.
    virtual void LogEvent(const std::string& name, const std::vector<EventParameter>& parameters = {}) = 0;
    // Applied in the order given.
    virtual void SetConsent(const std::vector<AnalyticsConsent>& consent) = 0;
    virtual void SetCrashReportCollection(bool on) = 0;
    // Checks (and where it can, repairs) the service's libraries; completes on the main thread
    // during a later frame.
    virtual engine::Future<DependencyStatus> CheckAndFixDependencies() = 0;
};

}  // namespace services

template <>
struct engine::EnumNames<services::AnalyticsConsentType> {
    static constexpr std::array<std::pair<services::AnalyticsConsentType, std::string_view>, 4> values{
        {{services::AnalyticsConsentType::AdStorage, "AdStorage"},
         {services::AnalyticsConsentType::AnalyticsStorage, "AnalyticsStorage"},
         {services::AnalyticsConsentType::AdUserData, "AdUserData"},
         {services::AnalyticsConsentType::AdPersonalization, "AdPersonalization"}}};
};

template <>
struct engine::EnumNames<services::DependencyStatus> {
    // The size must match the number of rows: an extra row does not compile, while a missing one
    // leaves an entry with an empty name that pairs with Available.
    static constexpr std::array<std::pair<services::DependencyStatus, std::string_view>, 5> values{
        {{services::DependencyStatus::Available, "Available"},
         {services::DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
         {services::DependencyStatus::UnavailableMissing, "UnavailableMissing"},
         {services::DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
         {services::DependencyStatus::UnavailableOther, "UnavailableOther"}}};
};
