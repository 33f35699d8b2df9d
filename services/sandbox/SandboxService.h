#pragma once
#include "engine/core/Json.h"

#include <functional>
#include <memory>
#include <string_view>

namespace engine {
class World;
}

namespace services {

class Trace;

// What every sandbox shares: the world whose clock its latencies run on, and the trace.
// Results go out through Later, so they always arrive during a later frame on the main thread,
// never inside the call that asked for them.
class SandboxService {
public:
    virtual ~SandboxService() = default;
    SandboxService(const SandboxService&) = delete;
    SandboxService& operator=(const SandboxService&) = delete;

protected:
    SandboxService(engine::World& world, std::shared_ptr<Trace> trace, const char* traceName);

    void Record(std::string_view name, engine::Json args = engine::Json::object()) const;
    // After `seconds` of real time on the world's clock; 0 means the next frame. Dropped if this
    // sandbox is gone by then.
    void Later(double seconds, std::function<void()> call) const;
    // Reads expired once this sandbox is gone; handles it gave out check it before touching it.
    std::weak_ptr<char> AliveToken() const { return alive_; }

    engine::World& world_;

private:
    std::shared_ptr<Trace> trace_;
    const char* service_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace services
