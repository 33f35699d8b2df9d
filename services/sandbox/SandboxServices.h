#pragma once
#include "services/sandbox/ProcessManagedMemory.h"
#include "services/sandbox/SandboxAdMediation.h"
#include "services/sandbox/SandboxAttribution.h"
#include "services/sandbox/SandboxConsent.h"
#include "services/sandbox/SandboxDeviceClock.h"
#include "services/sandbox/SandboxDeviceInfo.h"
#include "services/sandbox/SandboxEventAnalytics.h"
#include "services/sandbox/SandboxGameAnalytics.h"
#include "services/sandbox/SandboxInstalledPackages.h"
#include "services/sandbox/SandboxManagedMemory.h"
#include "services/sandbox/SandboxMobileAds.h"
#include "services/sandbox/SandboxNetworkReachability.h"
#include "services/sandbox/SandboxPushMessaging.h"
#include "services/sandbox/SandboxRemoteConfig.h"
#include "services/sandbox/SandboxStoreReview.h"
#include "services/sandbox/SandboxVibration.h"
#include "services/sandbox/Trace.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace services {

// Scripts for every sandbox; the defaults give a well-behaved phone on Wi-Fi whose networks fill
// every request.
struct SandboxConfig {
    SandboxDeviceInfo::Script device;
    SandboxDeviceClock::Start clockStart = SandboxDeviceClock::DefaultStart();
    std::vector<std::string> installedPackages{"com.example.store", "com.example.services"};
    SandboxNetworkReachability::Script network;
    SandboxAdMediation::Script adMediation;
    SandboxMobileAds::Script mobileAds;
    SandboxConsent::Script consent;
    SandboxEventAnalytics::Script analytics;
    SandboxRemoteConfig::Script remoteConfig;
    SandboxPushMessaging::Script push;
    SandboxGameAnalytics::Script gameAnalytics;
    SandboxStoreReview::Script review;
    SandboxManagedMemory::Script memory;
    // The desktop build has no scripted heap: the world's ManagedMemory is then the C allocator's
    // (memory() still holds the unused script).
    bool heapFromProcess = false;
};

// The full set of sandbox services of one World, installed as that world's services:
//   auto sandbox = services::SandboxServices::Install(world);              // defaults, no trace
//   sandbox->adMediation().script().interstitial.load = {Outcome::Fail("No Fill"), Outcome::Ok()};
// Tests reach the concrete sandboxes here to script them and to read what they were told.
class SandboxServices {
public:
    static std::shared_ptr<SandboxServices> Install(engine::World& world, const SandboxConfig& config = {},
                                                    std::shared_ptr<Trace> trace = nullptr);

    SandboxAdMediation& adMediation() { return *adMediation_; }
    SandboxMobileAds& mobileAds() { return *mobileAds_; }
    SandboxConsent& consent() { return *consent_; }
    SandboxEventAnalytics& analytics() { return *analytics_; }
    SandboxRemoteConfig& remoteConfig() { return *remoteConfig_; }
    SandboxPushMessaging& push() { return *push_; }
    SandboxGameAnalytics& gameAnalytics() { return *gameAnalytics_; }
    SandboxAttribution& attribution() { return *attribution_; }
    SandboxStoreReview& review() { return *review_; }
    SandboxVibration& vibration() { return *vibration_; }
    SandboxDeviceInfo& device() { return *device_; }
    SandboxDeviceClock& clock() { return *clock_; }
    SandboxNetworkReachability& network() { return *network_; }
    SandboxManagedMemory& memory() { return *memory_; }
    SandboxInstalledPackages& packages() { return *packages_; }
    const std::shared_ptr<Trace>& trace() const { return trace_; }

private:
    std::shared_ptr<Trace> trace_;
    std::shared_ptr<SandboxAdMediation> adMediation_;
    std::shared_ptr<SandboxMobileAds> mobileAds_;
    std::shared_ptr<SandboxConsent> consent_;
    std::shared_ptr<SandboxEventAnalytics> analytics_;
    std::shared_ptr<SandboxRemoteConfig> remoteConfig_;
    std::shared_ptr<SandboxPushMessaging> push_;
    std::shared_ptr<SandboxGameAnalytics> gameAnalytics_;
    std::shared_ptr<SandboxAttribution> attribution_;
    std::shared_ptr<SandboxStoreReview> review_;
    std::shared_ptr<SandboxVibration> vibration_;
    std::shared_ptr<SandboxDeviceInfo> device_;
    std::shared_ptr<SandboxDeviceClock> clock_;
    std::shared_ptr<SandboxNetworkReachability> network_;
    std::shared_ptr<SandboxManagedMemory> memory_;
    std::shared_ptr<SandboxInstalledPackages> packages_;
};

}  // namespace services
