#include "services/sandbox/SandboxDeviceClock.h"

#include "engine/scene/World.h"

#include <cmath>
#include <cstdio>

namespace services {

namespace {
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2200;
}  // namespace

std::optional<SandboxDeviceClock::Start> SandboxDeviceClock::Parse(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, consumed = 0;
    std::string copy(text);
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &consumed) != 6 ||
        consumed != 19)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                                           std::chrono::day(static_cast<unsigned>(d))};
    if (!date.ok() || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return std::nullopt;
    // The clock counts nanoseconds since 1970, which reach back only to 1677 and on to 2262; a phone's
    // clock lives well inside these years.
    if (y < kFirstYear || y > kLastYear) return std::nullopt;

    std::string_view zone = text.substr(19);
    int offset = 0;
    if (zone == "Z") {
        offset = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        int zh = 0, zm = 0;
        std::string z(zone.substr(1));
        if (std::sscanf(z.c_str(), "%2d:%2d%n", &zh, &zm, &consumed) != 2 || consumed != 5 || zh > 14 || zm > 59)
            return std::nullopt;
        offset = (zone[0] == '-' ? -1 : 1) * (zh * 60 + zm);
    } else {
        return std::nullopt;
    }
    // The text is the device's local time; UTC is that minus the zone's offset.
    const auto local =
        std::chrono::sys_days(date) + std::chrono::hours(h) + std::chrono::minutes(mi) + std::chrono::seconds(s);
    Start start;
    start.utc = WallTime(
        std::chrono::duration_cast<WallTime::duration>((local - std::chrono::minutes(offset)).time_since_epoch()));
    start.utcOffsetMinutes = offset;
    return start;
}

SandboxDeviceClock::Start SandboxDeviceClock::DefaultStart() { return *Parse("2025-06-02T09:00:00Z"); }

WallTime SandboxDeviceClock::UtcNow() {
    // Whole microseconds of simulated time, so the same frame always reads the same instant.
    const auto elapsed = std::chrono::microseconds(std::llround(world_.realtimeSinceStartup() * 1e6));
    return start_.utc + std::chrono::duration_cast<WallTime::duration>(elapsed) + shift_;
}

WallTime SandboxDeviceClock::LocalNow() { return UtcNow() + std::chrono::minutes(start_.utcOffsetMinutes); }

}  // namespace services
