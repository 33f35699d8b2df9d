#pragma once
#include "TraceReader.h"
#include "adkit/ads/AdController.h"
#include "adkit/ads/AdsAnalysisManager.h"
#include "adkit/analytics/KeshAnalysisManager.h"
#include "adkit/device/AdsSettings.h"
#include "adkit/device/DeviceSettingsManager.h"
#include "engine/core/Json.h"
#include "SandboxFixture.h"

#include <string>
#include <vector>

namespace kit_test {

// A sandboxed world for the start-up half of the kit, with readers for what the trace saw. Tests
// script `config` before the first Install() (or MakeHub(), which installs on first use).
class KitFixture : public testing_support::SandboxFixture {
protected:
    // A fresh world, sandbox and trace, for tables whose cases each need a new start.
    void Restart() {
        TearDown();
        lines.clear();
        config = {};
        ads = nullptr;
        hub = nullptr;
        deviceSettings = nullptr;
        SetUp();
    }

    services::SandboxServices& Sandbox() {
        if (!sandbox) Install(config);
        return *sandbox;
    }

    // The ad controller's object as the start-up scene lays it out: the controller, the hub with
    // `cooldownEntry` first, the device settings from the shipped documents and the ad funnel.
    adkit::KeshAnalysisManager& MakeHub(const std::string& cooldownEntry = "Interstitial_Cooldown") {
        Sandbox();
        auto settings = adkit::AdsSettings::LoadTemplate(adkit::AdsSettings::DefaultSettingsFile(),
                                                         adkit::AdsSettings::DefaultLowEndDevicesFile());
        EXPECT_TRUE(settings) << (settings ? "" : settings.error());
        world->Build([&] {
            engine::GameObject& o = Object("AdController");
            ads = &o.AddComponent<adkit::AdController>();
            hub = &o.AddComponent<adkit::KeshAnalysisManager>();
            deviceSettings = &o.AddComponent<adkit::DeviceSettingsManager>();
            o.AddComponent<adkit::AdsAnalysisManager>();
            deviceSettings->_adsSettingsPrefab = settings ? *settings : nullptr;
            hub->remote_Data.emplace_back(cooldownEntry, adkit::KeshAnalysisManager::DataType::NUMBER, 30);
        });
        return *hub;
    }

    using Line = testing_support::TraceLine;
    testing_support::TraceReader Trace() const { return testing_support::TraceReader(lines); }
    std::vector<Line> Parsed() const { return Trace().lines(); }
    // Real times of a service's trace lines of that name.
    std::vector<double> Times(const std::string& service, const std::string& name) const {
        return Trace().Times(service, name);
    }
    int Count(const std::string& service, const std::string& name) const { return Trace().Count(service, name); }
    int Logged(const std::string& message) const { return Trace().Logged(message); }
    // Log lines holding `part`, with their kind ("info", "warning", "error") in front.
    std::vector<std::string> LogsWith(const std::string& part) const { return Trace().LogsWith(part); }
    // The event-analytics events sent, by name.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> out;
        for (const auto& e : sandbox->analytics().events()) out.push_back(e.name);
        return out;
    }
    int EventCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : sandbox->analytics().events()) n += e.name == name;
        return n;
    }

    services::SandboxConfig config;
    adkit::AdController* ads = nullptr;
    adkit::KeshAnalysisManager* hub = nullptr;
    adkit::DeviceSettingsManager* deviceSettings = nullptr;
};

}  // namespace kit_test
