#pragma once
#include "engine/scene/Event.h"

#include <string>

namespace services {

struct PushMessage {
    std::string from;
    std::string data;  // the payload as JSON text
};

// Push messaging: a registration token for this device and messages sent to it. Both notices
// arrive on the main thread during a frame. The token identifies the device: never log it.
class PushMessaging {
public:
    virtual ~PushMessaging() = default;

    engine::Event<const std::string& /*token*/> tokenReceived;
    engine::Event<const PushMessage&> messageReceived;
};

}  // namespace services
