/*
 * Puts up the splash, then creates the consent component and copies the build's consent settings
 * into its fields.
 */
#include "adkit/startup/ConsentScene.h"

#include "adkit/consent/AppTrackingConsent.h"
#include "adkit/startup/StartupUi.h"

namespace adkit {

namespace {
// The match is exact, case included: "EEA" or an empty name gives Disabled.
services::DebugGeography Geography(const std::string& name) {
    if (name == "eea") return services::DebugGeography::Eea;
    if (name == "notEea") return services::DebugGeography::NotEea;
    return services::DebugGeography::Disabled;
}
}  // namespace

engine::SceneDefinition ConsentScene::Definition(services::BuildSettings build) {
    // The lambda owns its copy of the settings, since it can run after Definition has returned.
    return {kName, [build = std::move(build)](engine::World& world) { Build(world, build); }};
}

void ConsentScene::Build(engine::World& world, const services::BuildSettings& build) {
    StartupUi::Splash(world, "Starting...");
    auto& consent = world.CreateObject("AppTrackingConsent").AddComponent<AppTrackingConsent>();
    consent.debugGeography = Geography(build.consentDebugGeography);
    consent.tagForUnderAgeOfConsent = build.tagForUnderAgeOfConsent;
    // The simulator entry comes first and the build's devices follow, so an empty build list still
    // leaves one.
    consent.TEST_DEVICE_IDS = {"SIMULATOR"};
    consent.TEST_DEVICE_IDS.insert(consent.TEST_DEVICE_IDS.end(), build.consentTestDevices.begin(),
                                   build.consentTestDevices.end());
}

}  // namespace adkit
