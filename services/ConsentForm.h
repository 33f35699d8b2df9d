#pragma once
#include "services/ServiceError.h"

#include <functional>
#include <optional>

namespace services {

// A consent form the consent service has loaded. The dismissal arrives on the main thread during a
// frame after Show, with the error when the form could not be shown.
class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    virtual void Show(std::function<void(const std::optional<ServiceError>&)> dismissed) = 0;
};

}  // namespace services
