/*
 * Install builds the set of sandboxes from one config and then registers them with the world under
 * their interface types. The returned object shares ownership of the same instances, so a script
 * changed through its accessors acts on the service the world was given. The heap is the one
 * exception, since the config can put the process's own in place of the scripted one.
 */
#include "services/sandbox/SandboxServices.h"

#include "engine/scene/World.h"

namespace services {

std::shared_ptr<SandboxServices> SandboxServices::Install(engine::World& world, const SandboxConfig& config,
                                                          std::shared_ptr<Trace> trace) {
    auto s = std::make_shared<SandboxServices>();
    // The same trace goes to every sandbox that takes one, so it is copied here and not moved. It
    // may be null: SandboxService::Record checks for that.
    s->trace_ = trace;
    // Has to exist before the remote config below, which takes it as a constructor argument.
    s->clock_ = std::make_shared<SandboxDeviceClock>(world, config.clockStart);
    s->device_ = std::make_shared<SandboxDeviceInfo>(config.device);
    s->packages_ = std::make_shared<SandboxInstalledPackages>(config.installedPackages);
    s->memory_ = std::make_shared<SandboxManagedMemory>(world, config.memory);
    s->network_ = std::make_shared<SandboxNetworkReachability>(world, trace, config.network);
    s->adMediation_ = std::make_shared<SandboxAdMediation>(world, trace, config.adMediation);
    s->mobileAds_ = std::make_shared<SandboxMobileAds>(world, trace, config.mobileAds);
    s->consent_ = std::make_shared<SandboxConsent>(world, trace, config.consent);
    s->analytics_ = std::make_shared<SandboxEventAnalytics>(world, trace, config.analytics);
    // Sharing the clock makes fetch and throttle times agree with the DeviceClock registered with
    // the world.
    s->remoteConfig_ = std::make_shared<SandboxRemoteConfig>(world, trace, s->clock_, config.remoteConfig);
    s->push_ = std::make_shared<SandboxPushMessaging>(world, trace, config.push);
    s->gameAnalytics_ = std::make_shared<SandboxGameAnalytics>(world, trace, config.gameAnalytics);
    s->attribution_ = std::make_shared<SandboxAttribution>(world, trace);
    s->review_ = std::make_shared<SandboxStoreReview>(world, trace, config.review);
    s->vibration_ = std::make_shared<SandboxVibration>(world, trace);

    // The type argument names the interface, so the service is registered as DeviceClock and not
    // as the sandbox type; the calls below do likewise.
    world.SetService<DeviceClock>(s->clock_);
    world.SetService<DeviceInfo>(s->device_);
    world.SetService<InstalledPackages>(s->packages_);
    // s->memory_ is built in both cases because memory() dereferences it without a check.
    if (config.heapFromProcess)
        world.SetService<ManagedMemory>(std::make_shared<ProcessManagedMemory>());
    else
        world.SetService<ManagedMemory>(s->memory_);
    world.SetService<NetworkReachability>(s->network_);
    world.SetService<AdMediation>(s->adMediation_);
    world.SetService<MobileAds>(s->mobileAds_);
    world.SetService<Consent>(s->consent_);
    world.SetService<EventAnalytics>(s->analytics_);
    world.SetService<RemoteConfig>(s->remoteConfig_);
    world.SetService<PushMessaging>(s->push_);
    world.SetService<GameAnalytics>(s->gameAnalytics_);
    world.SetService<Attribution>(s->attribution_);
    world.SetService<StoreReview>(s->review_);
    world.SetService<Vibration>(s->vibration_);
    return s;
}

}  // namespace services
