#pragma once
#include "TraceReader.h"
#include "adkit/ads/AdController.h"
#include "adkit/ads/AdsAnalysisManager.h"
#include "adkit/analytics/KeshAnalysisManager.h"
#include "engine/core/Json.h"
#include "SandboxFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// A sandboxed world with the ad controller on its object, as the start-up scene lays it out:
// the controller, its funnel reports and, unless a test leaves it out, the analytics hub with
// the interstitial interval as its first remote entry. The controller starts the network on its
// first frame. The three rewarded outcomes are counted.
class AdControllerFixture : public testing_support::SandboxFixture {
protected:
    struct Options {
        bool hub = true;
        int cooldownSeconds = 0;
        std::function<void(adkit::AdController&)> designer;

        Options& NoHub() {
            hub = false;
            return *this;
        }
        Options& Cooldown(int seconds) {
            cooldownSeconds = seconds;
            return *this;
        }
        Options& Designer(std::function<void(adkit::AdController&)> set) {
            designer = std::move(set);
            return *this;
        }
    };

    void SetUp() override {
        SandboxFixture::SetUp();
        // Immediate answers keep the schedules in the tests exact; tests that need a latency set one.
        config.adMediation.banner.latency = 0.0;
        config.adMediation.interstitial.latency = 0.0;
    }

    adkit::AdController& Make(Options options) {
        if (!sandbox) Install(config);
        world->Build([&] {
            engine::GameObject& object = Object("AdController");
            ads = &object.AddComponent<adkit::AdController>();
            object.AddComponent<adkit::AdsAnalysisManager>();
            if (options.hub) {
                hub = &object.AddComponent<adkit::KeshAnalysisManager>();
                hub->remote_Data.push_back({"Interstitial_Interval", {}, options.cooldownSeconds, {}, false, {}});
            }
            if (options.designer) options.designer(*ads);
        });
        adkit::AdController::gaveRewardMethod.Subscribe(this, [this] { ++gave; });
        adkit::AdController::cancelRewardedAdMethod.Subscribe(this, [this] { ++cancelled; });
        adkit::AdController::noRewardedVideoMethod.Subscribe(this, [this] { ++noVideo; });
        return *ads;
    }
    adkit::AdController& Make() { return Make(Options{}); }
    // Through the network's start-up, so interstitials begin to load.
    adkit::AdController& MakeStarted(Options options) {
        Make(std::move(options));
        RunFor(0.6);
        return *ads;
    }
    adkit::AdController& MakeStarted() { return MakeStarted(Options{}); }

    services::SandboxAdMediation& sdk() { return sandbox->adMediation(); }

    using Line = testing_support::TraceLine;
    testing_support::TraceReader Trace() const { return testing_support::TraceReader(lines); }
    std::vector<Line> Parsed() const { return Trace().lines(); }
    // Game times of a service's trace lines of that name.
    std::vector<double> Times(const std::string& service, const std::string& name) const {
        return Trace().Times(service, name, testing_support::TraceReader::Clock::Game);
    }
    int Calls(const std::string& name) const { return static_cast<int>(Times("ad_mediation", name).size()); }
    int Logged(const std::string& message) const { return Trace().Logged(message); }
    // The analytics events sent, as "event param=value".
    std::vector<std::string> Events(const std::string& event) const {
        std::vector<std::string> out;
        for (const auto& e : sandbox->analytics().events()) {
            if (e.name != event) continue;
            std::string text = e.name;
            for (const auto& p : e.parameters)
                if (const auto* s = std::get_if<std::string>(&p.value)) text += " " + p.name + "=" + *s;
            out.push_back(text);
        }
        return out;
    }
    // Steps until the device clock reads at least `since` + `seconds`.
    void RunUntilClock(services::WallTime since, double seconds) {
        const auto until =
            since + std::chrono::duration_cast<services::WallTime::duration>(std::chrono::duration<double>(seconds));
        while (sandbox->clock().LocalNow() < until) world->Step(1.0f / 60.0f);
    }

    services::SandboxConfig config;
    adkit::AdController* ads = nullptr;
    adkit::KeshAnalysisManager* hub = nullptr;
    int gave = 0, cancelled = 0, noVideo = 0;
};

}  // namespace testing_support
