#pragma once
#include <chrono>

namespace services {

using WallTime = std::chrono::system_clock::time_point;

// The device's wall clock. Ad cooldowns and day counts are measured on it, so in the sandbox it
// runs with simulated real time and a 1000x headless run sees the same gaps as a phone.
class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    virtual WallTime UtcNow() = 0;
    // Local time of the device's time zone, expressed on the same time line (UTC + offset).
    virtual WallTime LocalNow() = 0;
};

}  // namespace services
