/*
 * Gives the sandboxes their trace records, skipped when there is no trace, and their delayed
 * callbacks on the world's real-time clock.
 */
#include "services/sandbox/SandboxService.h"

#include "engine/scene/World.h"
#include "services/sandbox/Trace.h"

namespace services {

SandboxService::SandboxService(engine::World& world, std::shared_ptr<Trace> trace, const char* traceName)
    : world_(world), trace_(std::move(trace)), service_(traceName) {}

void SandboxService::Record(std::string_view name, engine::Json args) const {
    if (trace_) trace_->Record(service_, name, std::move(args));
}

void SandboxService::Later(double seconds, std::function<void()> call) const {
    world_.Schedule(
        seconds,
        [alive = std::weak_ptr<char>(alive_), call = std::move(call)] {
            // The queued call holds only a weak token, so it does not keep the sandbox alive, and
            // a captured this is not used after destruction.
            if (!alive.expired()) call();
        },
        /*realTime*/ true);
}

}  // namespace services
