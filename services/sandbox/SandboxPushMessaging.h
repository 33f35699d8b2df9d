#pragma once
#include "services/PushMessaging.h"
#include "services/sandbox/SandboxService.h"
#include "services/sandbox/ScriptRules.h"

#include <string>
#include <vector>

namespace services {

// Push messaging played by a script: the token arrives `tokenAt` seconds after start-up, each
// message at its own time (real seconds since start-up).
class SandboxPushMessaging final : public PushMessaging, public SandboxService {
public:
    struct TimedMessage {
        double at = 0.0;
        PushMessage message;

        template <class V>
        void Fields(V& v) {
            v("at", at, engine::Range{kScriptSeconds.min, kScriptSeconds.max, "seconds"});
            v("from", message.from);
            v("data", message.data, JsonTextRule{});
        }
    };
    struct Script {
        std::string token = "sandbox-push-token-0000";
        double tokenAt = 1.0;  // negative: no token ever
        std::vector<TimedMessage> messages;

        template <class V>
        void Fields(V& v) {
            v("token", token, engine::NonEmpty{});
            v("tokenAt", tokenAt, engine::Range{-1.0, kScriptSeconds.max});
            v("messages", messages);
        }
    };

    SandboxPushMessaging(engine::World& world, std::shared_ptr<Trace> trace, Script script);
    // Nested scripts cannot be default arguments inside their own class.
    SandboxPushMessaging(engine::World& world, std::shared_ptr<Trace> trace);

private:
    Script script_;
};

}  // namespace services
