// The device-settings document as remote configuration publishes it ("Device_Settings"): the
// exchange reader, the import into the editor form, and the device check that turns it into ad
// switches on a low-end or a well-equipped phone.
#include "adkit/device/AdsSettings.h"
#include "adkit/device/DeviceSettingsJson.h"
#include "adkit/device/DeviceSettingsManager.h"
#include "engine/core/Json.h"
#include "engine/scene/World.h"
#include "services/sandbox/SandboxDeviceInfo.h"
#include "tests/fuzz/AdSwitches.h"
#include "tests/fuzz/FuzzCheck.h"

#include <memory>

namespace {

engine::TemplateRef shippedSettings;

services::SandboxDeviceInfo::Script Phone(bool lowEnd) {
    services::SandboxDeviceInfo::Script s;
    if (lowEnd) {
        s.os = "Android OS 9 / API-28 (PPR1.180610.011)";
        s.model = "OPPO CPH1853";
        s.systemMemoryMB = 1024;
        s.graphicsMemoryMB = 256;
        s.battery = 0.05f;
    }
    return s;
}

// The manager as the ad controller runs it, with the fetched text as its document, then the same
// text handed over again the way remote configuration does.
void ApplyOnPhone(const std::string& text, bool lowEnd, bool documentReads) {
    engine::World world(1);
    world.SetService<services::DeviceInfo>(std::make_shared<services::SandboxDeviceInfo>(Phone(lowEnd)));
    const std::string initial = fuzz::AdSwitches();
    auto& manager = world.CreateObject("AdController").AddComponent<adkit::DeviceSettingsManager>();
    manager._adsSettingsPrefab = shippedSettings;
    manager.deviceSettingsJson = text;
    manager.ApplyDeviceSettings();
    // A document that does not read changes nothing.
    if (!documentReads) FUZZ_CHECK(fuzz::AdSwitches() == initial, "switches changed by an unreadable document");
    manager.GetJsonText(text);
    manager.CheckDevice();
    world.Step(0.02f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    shippedSettings = fuzz::LoadShippedSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    const auto settings = adkit::DeviceSettingsJson::ReadSettings(text, adkit::DeviceSettings{});
    const bool reads = settings.ok();
    if (!reads) {
        FUZZ_CHECK(!settings.error().empty(), "a refused document without a reason");
    } else {
        // What the kit writes back (the text it logs for designers to copy) reads to the same settings.
        const std::string written = engine::ToJsonText(adkit::DeviceSettingsJson::FromEditor(*settings));
        const auto reread = adkit::DeviceSettingsJson::ReadSettings(written, adkit::DeviceSettings{});
        FUZZ_CHECK(reread, reread ? "" : reread.error());
        FUZZ_CHECK(engine::ToJsonText(*reread) == engine::ToJsonText(*settings), "settings changed on a round trip");
    }
    // Both kinds of phone, one per input: the low end reaches the thresholds, the other does not.
    ApplyOnPhone(text, size % 2 == 1, reads);
    return 0;
}
