#pragma once
#include "services/ConsentForm.h"

#include <memory>
#include <string>

namespace services {

class SandboxConsent;

// A form handed out by SandboxConsent; whether showing it works was scripted when it loaded.
class SandboxConsentForm final : public ConsentForm {
public:
    SandboxConsentForm(SandboxConsent& service, std::weak_ptr<char> serviceAlive, bool showWorks,
                       std::string showError);
    void Show(std::function<void(const std::optional<ServiceError>&)> dismissed) override;

private:
    SandboxConsent& service_;
    std::weak_ptr<char> serviceAlive_;
    bool showWorks_;
    std::string showError_;
};

}  // namespace services
