#pragma once
#include "engine/scene/Component.h"
#include "services/Consent.h"
#include "services/ConsentForm.h"
#include "services/MobileAds.h"
#include "services/ServiceError.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace adkit {

// The consent scene's controller. Created, it starts the mobile-ads network; once that answers it
// runs the consent flow (update the consent information, load the form, show it) unless the form
// was once closed without error or the flow is switched off, grants the analytics consents when
// the form closes, tells the mediation network that consent is given, and loads the scene after
// its own in the build list. Every path ends in that hand-over, exactly once: an error of any step
// is logged and skips the rest, and a network that does not answer within kAnswerTimeoutSeconds
// (real time; the user reading the form is not counted) is given up on.
class AppTrackingConsent : public engine::Component {
public:
    static constexpr double kAnswerTimeoutSeconds = 10.0;

    // ---- designer ----
    bool shouldShowAppTracking = true;  // false skips the consent flow altogether
    services::DebugGeography debugGeography = services::DebugGeography::Disabled;
    bool tagForUnderAgeOfConsent = false;
    // "SIMULATOR" and the build's consent test devices (secrets of the build).
    std::vector<std::string> TEST_DEVICE_IDS{"SIMULATOR"};

    void initializeMobileAds();
    void showConsent();
    void UpdateConsentInformation();
    void LoadConsentForm();
    void ShowConsentForm();
    void switchToPluginScene();
    // Forgets the consent given on this device; for a control of a test build.
    void ResetConsentInformation();

    bool handedOver() const { return handedOver_; }

    void Awake() override;

private:
    void OnMobileAdsInitialized(const std::optional<services::InitializationStatus>& status);
    // Arms the timeout for the answer to `request`; Answered() disarms it.
    void AwaitAnswer(const char* request);
    bool Answered();  // false when the flow has already moved on

    std::shared_ptr<services::ConsentForm> _consentForm;
    bool handedOver_ = false;
    // Each request gets a new ticket, so a timeout armed for an earlier one never ends a later wait.
    int ticket_ = 0;
    bool waiting_ = false;
};

}  // namespace adkit
