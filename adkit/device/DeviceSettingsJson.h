#pragma once
#include "adkit/device/DeviceSettings.h"
#include "engine/core/Result.h"

#include <charconv>
#include <string>
#include <string_view>

namespace adkit {

// One per-version entry of the exchange form. The outer battery threshold is the one that counts:
// on import it replaces deviceHardware.threshold_BatteryLevel, and a text without it means 20.
struct DeviceJson {
    std::string os;  // an AndroidOS or IOSOS name, e.g. "Android_9_0", "IOS_14", "Any"
    DeviceHardwareSettings deviceHardware;
    int32_t threshold_BatteryLevel = 20;

    template <class V>
    void Fields(V& v) {
        v("os", os);
        v("deviceHardware", deviceHardware);
        v("threshold_BatteryLevel", threshold_BatteryLevel);
    }
};

// The exchange form of the device-settings document: what remote configuration publishes under
// "Device_Settings". Platform and versions are names here.
struct DeviceSettingsJson {
    std::string platform;  // "Android" or "Ios"
    std::vector<DeviceJson> androidSettings;
    std::vector<DeviceJson> iosSettings;
    AdsControl allDevicesSettings;
    AdsControl lowEndDeviceSettings;
    AdsControl limitadsettings;
    AdsControl lowMemorySettings;

    template <class V>
    void Fields(V& v) {
        v("platform", platform);
        v("androidSettings", androidSettings);
        v("iosSettings", iosSettings);
        v("allDevicesSettings", allDevicesSettings);
        v("lowEndDeviceSettings", lowEndDeviceSettings);
        v("limitadsettings", limitadsettings);
        v("lowMemorySettings", lowMemorySettings);
    }

    // The named form of the editor values; each entry's battery threshold is written twice.
    static DeviceSettingsJson FromEditor(const DeviceSettings& settings);

    // Reads exchange text. `platform` and every `os` may also be given as a decimal number (JSON
    // number or text), which is how the editor form writes them.
    static engine::Result<DeviceSettingsJson> Read(std::string_view text);
    // Into the editor form, starting from `base`: names parsed and outer battery thresholds
    // applied. Refused, naming the key path, when a name or number is not one of its enumeration.
    engine::Result<DeviceSettings> Import(DeviceSettings base) const;
    // Read, then Import.
    static engine::Result<DeviceSettings> ReadSettings(std::string_view text, DeviceSettings base);
};

// The enumeration's name; its decimal value when it has none.
template <class E>
std::string EnumText(E value) {
    if (const char* name = engine::FindEnumName(value)) return name;
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// A name exactly as written, or a decimal value of the enumeration's range.
template <class E>
bool ParseEnumText(std::string_view text, E& out) {
    if (engine::ParseEnumName(text, out)) return true;
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    if (!engine::FindEnumName(static_cast<E>(number))) return false;
    out = static_cast<E>(number);
    return true;
}

}  // namespace adkit
