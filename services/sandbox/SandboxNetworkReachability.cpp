/*
 * Plays the device's connectivity from a script: the constructor queues one timed Set per timeline
 * entry, and Current answers with the state the latest Set left.
 */
#include "services/sandbox/SandboxNetworkReachability.h"

#include "engine/scene/World.h"

namespace services {

SandboxNetworkReachability::SandboxNetworkReachability(engine::World& world, std::shared_ptr<Trace> trace,
                                                       Script script)
    : SandboxService(world, std::move(trace), "network"), state_(script.initial) {
    // Script times count from start-up but Later counts from now: for a world already at 2 s, a
    // change at 5 s is queued 3 s ahead.
    const double now = world.realtimeSinceStartup();
    for (const Change& c : script.timeline) Later(c.at - now, [this, state = c.state] { Set(state); });
}

Reachability SandboxNetworkReachability::Current() {
    Record("reachability", {{"result", engine::EnumName(state_)}});
    return state_;
}

void SandboxNetworkReachability::Set(Reachability state) {
    // Setting the state it already has leaves no onChanged record.
    if (state == state_) return;
    state_ = state;
    Record("onChanged", {{"state", engine::EnumName(state)}});
}

SandboxNetworkReachability::SandboxNetworkReachability(engine::World& world, std::shared_ptr<Trace> trace)
    : SandboxNetworkReachability(world, std::move(trace), Script()) {}

}  // namespace services
