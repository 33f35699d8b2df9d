// The low-end device list ("LowEndDevices" in remote configuration, low_end_devices.json shipped):
// both record forms, and the manager's model check against it.
#include "adkit/device/AdsSettings.h"
#include "adkit/device/DeviceSettingsJson.h"
#include "adkit/device/DeviceSettingsManager.h"
#include "adkit/device/LowEndDevices.h"
#include "engine/core/Json.h"
#include "engine/scene/World.h"
#include "services/sandbox/SandboxDeviceInfo.h"
#include "tests/fuzz/AdSwitches.h"
#include "tests/fuzz/FuzzCheck.h"

#include <memory>

namespace {

// Small settings, so each run spends its time on the list rather than on the shipped document.
engine::TemplateRef settings;
// The same values as the settings template, in JSON form. Both are built once at start-up and
// handed to a fresh manager in every run.
std::string settingsText;

// Reads the text as one record form, writes it back and reads it again. Only Devices is compared,
// and a refused text passes as long as it gives a reason.
template <class List>
void RoundTrip(const std::string& text) {
    const auto list = engine::FromJsonText<List>(text);
    if (!list) {
        FUZZ_CHECK(!list.error().empty(), "a refused list without a reason");
        return;
    }
    // This input is the writer's own output, so a refusal here means the writer produced something
    // its reader rejects.
    const auto again = engine::FromJsonText<List>(engine::ToJsonText(*list));
    FUZZ_CHECK(again, again ? "" : again.error());
    FUZZ_CHECK(again->Devices == list->Devices, "list changed on a round trip");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    adkit::DeviceSettings values;
    values.androidSettings.emplace_back();
    values.lowEndDeviceSettings.banner = true;
    settings = adkit::AdsSettings::MakeTemplate(values, {});
    settingsText = engine::ToJsonText(adkit::DeviceSettingsJson::FromEditor(values));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    RoundTrip<adkit::LowEndDevices>(text);
    RoundTrip<adkit::LowEndDevicesRoot>(text);

    // Only the LowEndDevices form decides this: text that reads solely as LowEndDevicesRoot counts
    // as unreadable below.
    const bool reads = engine::FromJsonText<adkit::LowEndDevices>(text).ok();
    engine::World world(1);
    world.SetService<services::DeviceInfo>(std::make_shared<services::SandboxDeviceInfo>());
    auto& manager = world.CreateObject("AdController").AddComponent<adkit::DeviceSettingsManager>();
    manager._adsSettingsPrefab = settings;
    manager.deviceSettingsJson = settingsText;
    manager.ApplyDeviceSettings();
    // Taken after the device settings are applied, so a later difference can come only from the
    // model check.
    const std::string before = fuzz::AdSwitches();
    manager.ApplyDeviceModelSettings(text);
    // A list that reads may change the switches or not, depending on the model, so nothing is
    // asserted for it.
    if (!reads) FUZZ_CHECK(fuzz::AdSwitches() == before, "switches changed by an unreadable list");
    world.Step(0.02f);
    return 0;
}
