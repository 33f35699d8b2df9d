#pragma once
#include "services/DeviceClock.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace services {

// The device's wall clock: the configured start plus the world's simulated real time.
class SandboxDeviceClock final : public DeviceClock {
public:
    struct Start {
        WallTime utc;
        int utcOffsetMinutes = 0;  // the device's time zone
    };

    // "YYYY-MM-DDThh:mm:ss" followed by "Z" or "+hh:mm"/"-hh:mm" (the device's time zone).
    static std::optional<Start> Parse(std::string_view text);
    static Start DefaultStart();  // 2025-06-02T09:00:00Z

    SandboxDeviceClock(engine::World& world, Start start = DefaultStart()) : world_(world), start_(start) {}

    WallTime UtcNow() override;
    WallTime LocalNow() override;

    // Moves the device's clock as a user changing the time would.
    void Shift(std::chrono::seconds by) { shift_ += by; }

private:
    engine::World& world_;
    Start start_;
    std::chrono::seconds shift_{0};
};

}  // namespace services
