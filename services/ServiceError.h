#pragma once
#include <string>

namespace services {

// What an outside service reports when a request did not work out. `message` is the service's own
// description, shown to developers in the log; `code` is the service's number for it (0 when it has none).
struct ServiceError {
    int code = 0;
    std::string message;
};

}  // namespace services
