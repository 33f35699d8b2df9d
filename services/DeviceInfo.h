#pragma once
#include "engine/core/EnumNames.h"
#include <string>

namespace services {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

inline bool IsPortrait(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

// What the device says about itself.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;

    // As the platform words it, e.g. "Android OS 11 / API-30 (RP1A.200720.012)".
    virtual std::string OperatingSystem() = 0;
    virtual std::string Model() = 0;
    virtual int SystemMemoryMB() = 0;
    virtual int GraphicsMemoryMB() = 0;
    // 0..1; -1 when the device cannot tell.
    virtual float BatteryLevel() = 0;
    virtual ScreenOrientation Orientation() = 0;
    virtual std::string ProductName() = 0;
    // Keep the screen from dimming or sleeping while the app runs.
    virtual void SetScreenNeverSleeps(bool never) = 0;
};

}  // namespace services

template <>
struct engine::EnumNames<services::ScreenOrientation> {
    static constexpr std::array<std::pair<services::ScreenOrientation, std::string_view>, 4> values{
        {{services::ScreenOrientation::Portrait, "portrait"},
         {services::ScreenOrientation::PortraitUpsideDown, "portraitUpsideDown"},
         {services::ScreenOrientation::LandscapeLeft, "landscapeLeft"},
         {services::ScreenOrientation::LandscapeRight, "landscapeRight"}}};
};
