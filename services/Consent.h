#pragma once
#include "engine/core/EnumNames.h"
#include "services/ConsentForm.h"
#include "services/ServiceError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class DebugGeography { Disabled, Eea, NotEea };

struct ConsentRequest {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;  // secrets of the build
    bool tagForUnderAgeOfConsent = false;
};

// Either a form or an error; both may be missing when the service gives no reason.
struct ConsentFormLoadResult {
    std::shared_ptr<ConsentForm> form;
    std::optional<ServiceError> error;
};

// The user-consent service: what the user agreed to and the form that asks. Results arrive on the
// main thread during a frame, never inside the call that asked for them.
class Consent {
public:
    virtual ~Consent() = default;

    virtual void RequestInfoUpdate(const ConsentRequest& request,
                                   std::function<void(const std::optional<ServiceError>&)> done) = 0;
    virtual ConsentStatus Status() = 0;
    virtual void LoadForm(std::function<void(const ConsentFormLoadResult&)> done) = 0;
    // Forgets what the user agreed to on this device.
    virtual void Reset() = 0;
};

}  // namespace services

template <>
struct engine::EnumNames<services::ConsentStatus> {
    static constexpr std::array<std::pair<services::ConsentStatus, std::string_view>, 4> values{
        {{services::ConsentStatus::Unknown, "Unknown"},
         {services::ConsentStatus::NotRequired, "NotRequired"},
         {services::ConsentStatus::Required, "Required"},
         {services::ConsentStatus::Obtained, "Obtained"}}};
};

template <>
struct engine::EnumNames<services::DebugGeography> {
    static constexpr std::array<std::pair<services::DebugGeography, std::string_view>, 3> values{
        {{services::DebugGeography::Disabled, "Disabled"},
         {services::DebugGeography::Eea, "EEA"},
         {services::DebugGeography::NotEea, "NotEEA"}}};
};
