#pragma once

namespace services {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalNetwork };

const char* ReachabilityName(Reachability reachability);

// How the device can reach the internet right now.
class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    virtual Reachability Current() = 0;
};

}  // namespace services
