/*
 * Passes a show request back to the consent service, with the result that was fixed when the form
 * was loaded.
 */
#include "services/sandbox/SandboxConsentForm.h"

#include "services/sandbox/SandboxConsent.h"

namespace services {

SandboxConsentForm::SandboxConsentForm(SandboxConsent& service, std::weak_ptr<char> serviceAlive, bool showWorks,
                                       std::string showError)
    : service_(service),
      serviceAlive_(std::move(serviceAlive)),
      showWorks_(showWorks),
      showError_(std::move(showError)) {}

void SandboxConsentForm::Show(std::function<void(const std::optional<ServiceError>&)> dismissed) {
    // Once the token has expired service_ must not be touched, so dismissed is not called either.
    if (serviceAlive_.expired()) return;
    service_.FormShown(std::move(dismissed), showWorks_, showError_);
}

}  // namespace services
