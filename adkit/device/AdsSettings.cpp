/*
 * Turns two files into a scene template whose root carries the device settings and the low-end
 * device list. LoadTemplate reads and parses the settings first, then the list, stops at the first
 * failure, and hands both results to MakeTemplate. SaveJson goes the other way for the settings
 * alone, from editor values to exchange text.
 */
#include "adkit/device/AdsSettings.h"

#include "adkit/device/DeviceSettingsJson.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/InputFile.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace adkit {

std::string AdsSettings::SaveJson(const DeviceSettings& settings) {
    std::string text = engine::ToJsonText(DeviceSettingsJson::FromEditor(settings));
    engine::Log::Info("Json String: " + text + "\n ============= Json Ends here ==============");
    return text;
}

engine::TemplateRef AdsSettings::MakeTemplate(DeviceSettings settings, LowEndDevicesRoot lowEnd) {
    return engine::MakeTemplate("AdsSettings",
                                [settings = std::move(settings), lowEnd = std::move(lowEnd)](engine::GameObject& root) {
                                    auto& component = root.AddComponent<AdsSettings>();
                                    // Copied, not moved, because the template keeps the captured
                                    // values and has to fill another component each time it is
                                    // instantiated.
                                    component.deviceSettings = settings;
                                    component.lowEndDevices = lowEnd;
                                });
}

engine::Result<engine::TemplateRef> AdsSettings::LoadTemplate(const std::filesystem::path& settingsFile,
                                                              const std::filesystem::path& lowEndDevicesFile) {
    engine::Result<std::string> text = engine::ReadInputFile(settingsFile);
    if (!text) return engine::Failure{text.error()};
    engine::Result<DeviceSettings> settings = DeviceSettingsJson::ReadSettings(*text, DeviceSettings{});
    // The parser sees only text, so the file name is put in front of its message here.
    if (!settings) return engine::Failure{settingsFile.string() + ": " + settings.error()};
    // The variable can be reused because the parsed settings own their data and hold no view into
    // the old text.
    text = engine::ReadInputFile(lowEndDevicesFile);
    if (!text) return engine::Failure{text.error()};
    engine::Result<LowEndDevicesRoot> lowEnd = engine::FromJsonText<LowEndDevicesRoot>(*text);
    if (!lowEnd) return engine::Failure{lowEndDevicesFile.string() + ": " + lowEnd.error()};
    return MakeTemplate(std::move(*settings), std::move(*lowEnd));
}

std::filesystem::path AdsSettings::DefaultSettingsFile() {
    return engine::ContentFolder::Get() / "settings" / "device_settings.json";
}

std::filesystem::path AdsSettings::DefaultLowEndDevicesFile() {
    return engine::ContentFolder::Get() / "settings" / "low_end_devices.json";
}

}  // namespace adkit
