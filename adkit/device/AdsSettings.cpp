#include "adkit/device/AdsSettings.h"

#include "adkit/device/DeviceSettingsJson.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <fstream>
#include <sstream>


namespace adkit {

namespace {

bool ReadFile(const std::filesystem::path& file, std::string& text, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

}  // namespace

std::string AdsSettings::SaveJson(const DeviceSettings& settings) {
    std::string text = engine::ToJsonText(DeviceSettingsJson::FromEditor(settings));
    engine::Log::Info("Json String: " + text + "\n ============= Json Ends here ==============");
    return text;
}

engine::TemplateRef AdsSettings::MakeTemplate(DeviceSettings settings, LowEndDevicesRoot lowEnd) {
    return engine::MakeTemplate("AdsSettings", [settings = std::move(settings), lowEnd = std::move(lowEnd)](
                                                   engine::GameObject& root) {
        auto& component = root.AddComponent<AdsSettings>();
        component.deviceSettings = settings;
        component.lowEndDevices = lowEnd;
    });
}

engine::TemplateRef AdsSettings::LoadTemplate(const std::filesystem::path& settingsFile,
                                              const std::filesystem::path& lowEndDevicesFile, std::string* error) {
    std::string text, message;
    DeviceSettingsJson document;
    DeviceSettings settings;
    if (!ReadFile(settingsFile, text, error)) return nullptr;
    if (!DeviceSettingsJson::Read(text, document, &message) || !document.ImportInto(settings, &message)) {
        if (error) *error = settingsFile.string() + ": " + message;
        return nullptr;
    }
    LowEndDevicesRoot lowEnd;
    if (!ReadFile(lowEndDevicesFile, text, error)) return nullptr;
    if (!engine::FromJsonText(text, lowEnd, &message)) {
        if (error) *error = lowEndDevicesFile.string() + ": " + message;
        return nullptr;
    }
    return MakeTemplate(std::move(settings), std::move(lowEnd));
}

std::filesystem::path AdsSettings::DefaultSettingsFile() {
    return engine::ContentFolder::Get() / "settings" / "device_settings.json";
}

std::filesystem::path AdsSettings::DefaultLowEndDevicesFile() {
    return engine::ContentFolder::Get() / "settings" / "low_end_devices.json";
}

}  // namespace adkit
