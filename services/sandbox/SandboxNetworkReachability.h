#pragma once
#include "services/NetworkReachability.h"
#include "services/sandbox/SandboxService.h"

#include <vector>

namespace services {

// The device's connectivity along a timeline (real seconds since start-up).
class SandboxNetworkReachability final : public NetworkReachability, public SandboxService {
public:
    struct Change {
        double at = 0.0;
        Reachability state = Reachability::ViaLocalNetwork;
    };
    struct Script {
        Reachability initial = Reachability::ViaLocalNetwork;
        std::vector<Change> timeline;
    };

    SandboxNetworkReachability(engine::World& world, std::shared_ptr<Trace> trace, Script script);
    // Nested scripts cannot be default arguments inside their own class.
    SandboxNetworkReachability(engine::World& world, std::shared_ptr<Trace> trace);

    Reachability Current() override;
    // The device gaining or losing its connection, now.
    void Set(Reachability state);

private:
    Reachability state_;
};

}  // namespace services
