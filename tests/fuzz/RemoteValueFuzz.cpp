// Remote-configuration values as the hub dispatches them: the start-up scene's managers (the ad
// controller, the analytics hub with its entries, the device settings) in a world whose remote
// configuration serves the fuzzed values. The input is a JSON object of key to value (texts as they
// are, anything else as its JSON text, the way the service keeps documents); any other input is
// served as the text of each of the kit's own keys.
#include "adkit/ads/AdConstants.h"
#include "adkit/analytics/KeshAnalysisManager.h"
#include "adkit/device/AdsSettings.h"
#include "adkit/device/DeviceSettingsJson.h"
#include "adkit/startup/StartupScene.h"
#include "engine/core/Json.h"
#include "engine/scene/World.h"
#include "services/RemoteValue.h"
#include "services/sandbox/SandboxServices.h"
#include "tests/fuzz/AdSwitches.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cmath>

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

engine::TemplateRef shippedSettings;

Values FromInput(const std::string& text) {
    Values values;
    const auto json = engine::ParseJson(text);
    if (json && json->is_object()) {
        for (const auto& [key, value] : json->items())
            values.emplace_back(key, value.is_string()
                                         ? value.get<std::string>()
                                         : value.dump(-1, ' ', false, engine::Json::error_handler_t::replace));
    } else {
        for (const char* key : {adkit::StartupScene::kInterstitialCooldownEntry, "Device_Settings", "LowEndDevices"})
            values.emplace_back(key, text);
    }
    return values;
}

// The text the hub hands to the device settings: the last served value whose key the entry's name contains.
std::optional<std::string> DeviceSettingsText(const Values& values) {
    std::optional<std::string> text;
    for (const auto& [key, value] : values)
        if (std::string("Device_Settings").find(key) != std::string::npos) text = value;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    shippedSettings = fuzz::LoadShippedSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    // Every value on its own reads as a number, a text and a truth value without fault.
    const services::RemoteValue whole(text);
    FUZZ_CHECK(whole.AsString() == text, "text not kept as sent");
    (void)whole.AsNumber();
    (void)whole.AsBool();

    const Values values = FromInput(text);
    services::SandboxConfig config;
    config.remoteConfig.values = values;
    config.remoteConfig.latency = 0;
    config.analytics.latency = 0;
    config.adMediation.initLatency = 0;
    config.mobileAds.initLatency = 0;

    engine::World world(1);
    auto sandbox = services::SandboxServices::Install(world, config);
    world.SetBuildList({{"Next", [](engine::World&) {}}});
    adkit::StartupScene::Build(world, {shippedSettings, "Next"});
    const std::string shipped = fuzz::AdSwitches();

    bool fetched = false;
    adkit::KeshAnalysisManager* hub = adkit::KeshAnalysisManager::Instance;
    FUZZ_CHECK(hub, "no hub in the start-up scene");
    hub->OnRemoteConfigInitialized.AddListener([&fetched] { fetched = true; });
    for (int frame = 0; frame < 40 && !fetched; ++frame) world.Step(0.1f);
    FUZZ_CHECK(fetched, "the fetch never completed");
    world.Step(0.1f);

    // A served document that does not read leaves the ad switches as the shipped one set them.
    const auto document = DeviceSettingsText(values);
    if (document && !fuzz::DeviceSettingsRead(*document))
        FUZZ_CHECK(fuzz::AdSwitches() == shipped, "switches changed by a bad document");
    return 0;
}
