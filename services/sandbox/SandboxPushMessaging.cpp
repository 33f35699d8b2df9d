/*
 * Plays a push token and a list of messages from a script: the constructor queues them all, and
 * each is put in the trace before its event is invoked.
 */
#include "services/sandbox/SandboxPushMessaging.h"

#include "engine/scene/World.h"
#include "services/BuildSettings.h"

namespace services {

SandboxPushMessaging::SandboxPushMessaging(engine::World& world, std::shared_ptr<Trace> trace, Script script)
    : SandboxService(world, std::move(trace), "push"), script_(std::move(script)) {
    const double now = world.realtimeSinceStartup();
    if (script_.tokenAt >= 0.0) {
        Later(script_.tokenAt - now, [this] {
            // The token identifies the device: the trace says that one came, not what it is.
            Record("onTokenReceived", {{"token", MaskSecret(script_.token)}});
            tokenReceived.Invoke(script_.token);
        });
    }
    for (const auto& m : script_.messages) {
        // The callback carries its own copy of the message, while the token's callback reads
        // script_ only when it is due. Subtracting now turns a time since start-up into a delay.
        Later(m.at - now, [this, message = m.message] {
            Record("onMessageReceived", {{"from", message.from}});
            messageReceived.Invoke(message);
        });
    }
}

SandboxPushMessaging::SandboxPushMessaging(engine::World& world, std::shared_ptr<Trace> trace)
    : SandboxPushMessaging(world, std::move(trace), Script()) {}

}  // namespace services
