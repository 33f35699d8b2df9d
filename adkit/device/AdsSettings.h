#pragma once
#include "adkit/device/DeviceSettings.h"
#include "adkit/device/LowEndDevices.h"
#include "engine/core/Result.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

#include <filesystem>
#include <string>

namespace adkit {

// The designer's device-settings values, carried by a template that DeviceSettingsManager copies.
class AdsSettings : public engine::Component {
public:
    DeviceSettings deviceSettings;
    LowEndDevicesRoot lowEndDevices;

    // The exchange text of the editor values (the form remote configuration publishes), also
    // written to the log so it can be copied from there.
    static std::string SaveJson(const DeviceSettings& settings);

    // A template whose root carries an AdsSettings holding these values.
    static engine::TemplateRef MakeTemplate(DeviceSettings settings, LowEndDevicesRoot lowEnd);

    // The template from files: the document in exchange form and the {"Devices": [...]} list.
    // Refused with one line naming the file and what is wrong when either does not read.
    static engine::Result<engine::TemplateRef> LoadTemplate(const std::filesystem::path& settingsFile,
                                                            const std::filesystem::path& lowEndDevicesFile);

    // settings/device_settings.json and settings/low_end_devices.json in the content folder
    // (engine::ContentFolder).
    static std::filesystem::path DefaultSettingsFile();
    static std::filesystem::path DefaultLowEndDevicesFile();
};

}  // namespace adkit
