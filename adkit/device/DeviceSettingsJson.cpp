/*
 * Converts the device-settings document between its editor form and the exchange form with names.
 * ReadSettings chains Read, which parses the text and turns numeric enumeration values into text,
 * with Import, which looks each of them up and builds the editor form. FromEditor is the way back.
 * The first value that cannot be read ends the conversion with a message, and no half-filled
 * result comes out.
 */
#include "adkit/device/DeviceSettingsJson.h"

#include "engine/core/Json.h"

namespace adkit {

namespace {

template <class Entry>
DeviceJson ToExchange(const Entry& entry) {
    DeviceJson out;
    out.os = EnumText(entry.os);
    out.deviceHardware = entry.deviceHardware;
    out.threshold_BatteryLevel = entry.deviceHardware.threshold_BatteryLevel;
    return out;
}

// Numbers become their decimal text so the record reader sees the text fields it declares.
void NumberToText(engine::Json& value) {
    // An integer 9 becomes "9"; text stays as it is, and so does a fraction such as 9.5, which is
    // no enumeration value.
    if (value.is_number_integer()) value = value.dump();
}

void NormaliseEntries(engine::Json& document, const char* key) {
    auto entries = document.find(key);
    // A missing key, or one that holds no array, is left for FromJson to deal with.
    if (entries == document.end() || !entries->is_array()) return;
    for (auto& entry : *entries) {
        if (!entry.is_object()) continue;
        if (auto os = entry.find("os"); os != entry.end()) NumberToText(*os);
    }
}

template <class Entry, class Os>
engine::Status ImportEntries(const std::vector<DeviceJson>& from, std::vector<Entry>& to, const char* key) {
    std::vector<Entry> entries;
    entries.reserve(from.size());
    for (size_t i = 0; i < from.size(); ++i) {
        Entry entry;
        // Takes a name or the enumeration's number, not the OS version: for Android "9" gives
        // Android_10, and "12" is refused because the last value is 11.
        if (!ParseEnumText<Os>(from[i].os, entry.os))
            return engine::Failure{std::string(key) + "[" + std::to_string(i) + "].os: \"" + from[i].os +
                                   "\" is no OS version name or number"};
        entry.deviceHardware = from[i].deviceHardware;
        // Has to follow the copy of deviceHardware, which brings its own battery threshold: 5
        // inside and 20 outside ends as 20.
        entry.deviceHardware.threshold_BatteryLevel = from[i].threshold_BatteryLevel;
        entries.push_back(std::move(entry));
    }
    // Reached only when every entry parsed, so a bad one leaves the target list untouched.
    to = std::move(entries);
    return {};
}

}  // namespace

DeviceSettingsJson DeviceSettingsJson::FromEditor(const DeviceSettings& settings) {
    DeviceSettingsJson out;
    out.platform = EnumText(settings.platform);
    for (const AndroidDevice& entry : settings.androidSettings) out.androidSettings.push_back(ToExchange(entry));
    for (const IOSDevice& entry : settings.iosSettings) out.iosSettings.push_back(ToExchange(entry));
    out.allDevicesSettings = settings.allDevicesSettings;
    out.lowEndDeviceSettings = settings.lowEndDeviceSettings;
    out.limitadsettings = settings.limitadsettings;
    out.lowMemorySettings = settings.lowMemorySettings;
    return out;
}

engine::Result<DeviceSettingsJson> DeviceSettingsJson::Read(std::string_view text) {
    engine::Result<engine::Json> document = engine::ParseJson(text);
    if (!document) return engine::Failure{document.error()};
    if (document->is_object()) {
        // Must run before FromJson, because the exchange records declare platform and os as
        // strings.
        if (auto platform = document->find("platform"); platform != document->end()) NumberToText(*platform);
        NormaliseEntries(*document, "androidSettings");
        NormaliseEntries(*document, "iosSettings");
    }
    return engine::FromJson<DeviceSettingsJson>(*document);
}

engine::Result<DeviceSettings> DeviceSettingsJson::Import(DeviceSettings result) const {
    if (!ParseEnumText(platform, result.platform))
        return engine::Failure{"platform: \"" + platform + "\" is no platform name or number"};
    if (engine::Status read =
            ImportEntries<AndroidDevice, AndroidOS>(androidSettings, result.androidSettings, "androidSettings");
        !read)
        return engine::Failure{read.error()};
    if (engine::Status read = ImportEntries<IOSDevice, IOSOS>(iosSettings, result.iosSettings, "iosSettings"); !read)
        return engine::Failure{read.error()};
    result.allDevicesSettings = allDevicesSettings;
    result.lowEndDeviceSettings = lowEndDeviceSettings;
    result.limitadsettings = limitadsettings;
    result.lowMemorySettings = lowMemorySettings;
    return result;
}

engine::Result<DeviceSettings> DeviceSettingsJson::ReadSettings(std::string_view text, DeviceSettings base) {
    engine::Result<DeviceSettingsJson> document = Read(text);
    if (!document) return engine::Failure{document.error()};
    return document->Import(std::move(base));
}

}  // namespace adkit
