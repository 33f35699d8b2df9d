/*
 * Builds the start-up scene in a single pass, from the splash to the object that hands over to the
 * next scene. Most objects are independent, but the analytics hub drives a chain of events: once
 * analytics is up it fetches the remote values, and once those are in, the device settings are
 * applied again. The listeners are attached here, while the scene is still being built, so the
 * components need not know of one another.
 */
#include "adkit/startup/StartupScene.h"

#include "adkit/ads/AdController.h"
#include "adkit/ads/AdsAnalysisManager.h"
#include "adkit/analytics/AnalyticsManager.h"
#include "adkit/analytics/KeshAnalysisManager.h"
#include "adkit/analytics/KeshSessionAnalyticsManager.h"
#include "adkit/analytics/ProgressionAnalyticsManager.h"
#include "adkit/appopen/AppOpenAdLauncher.h"
#include "adkit/appopen/MobileAdsInitializationManager.h"
#include "adkit/device/DeviceSettingsManager.h"
#include "adkit/device/GarbageMemoryManager.h"
#include "adkit/rating/InappReviewManager.h"
#include "adkit/startup/InternetCheckScript.h"
#include "adkit/startup/LoadSceneManager.h"
#include "adkit/startup/StartupUi.h"

namespace adkit {

engine::SceneDefinition StartupScene::Definition(Options options) {
    // The lambda owns the options, so they outlive the caller's copy and serve again if the scene
    // is built a second time.
    return {kName, [options = std::move(options)](engine::World& world) { Build(world, options); }};
}

void StartupScene::Build(engine::World& world, const Options& options) {
    StartupUi::Splash(world, "Loading...");

    engine::GameObject& ads = world.CreateObject("AdController");
    ads.AddComponent<AdController>();
    auto& hub = ads.AddComponent<KeshAnalysisManager>();
    auto& deviceSettings = ads.AddComponent<DeviceSettingsManager>();
    ads.AddComponent<AdsAnalysisManager>();
    ads.AddComponent<InappReviewManager>();
    deviceSettings._adsSettingsPrefab = options.adsSettings;
    // The entry joins the list before the listener below exists, so a fetch started by that
    // listener finds it there.
    hub.remote_Data.emplace_back(kInterstitialCooldownEntry, KeshAnalysisManager::DataType::NUMBER,
                                 kInterstitialCooldownSeconds);
    // The listeners hold a Ref, not a plain pointer, and look the component up when the event
    // fires; if it is gone by then, the event does nothing.
    engine::Ref<KeshAnalysisManager> hubRef(&hub);
    hub.OnFirebaseInitialized.AddListener([hubRef] {
        if (KeshAnalysisManager* h = hubRef.get()) h->FetchFireBase();
    });
    // A fetched "Device_Settings" document then takes effect in this same run.
    engine::Ref<DeviceSettingsManager> settingsRef(&deviceSettings);
    hub.OnRemoteConfigInitialized.AddListener([settingsRef] {
        if (DeviceSettingsManager* s = settingsRef.get()) s->ApplyDeviceSettings();
    });

    world.CreateObject("MobileAdsInitializationManager").AddComponent<MobileAdsInitializationManager>();
    world.CreateObject("AppOpenAdLauncher").AddComponent<AppOpenAdLauncher>();

    auto& watcher = world.CreateObject("InternetCheck").AddComponent<InternetCheckScript>();
    // The returned panel can be dropped, because the call has already stored it in the watcher's
    // timeoutMenu.
    StartupUi::NoConnectionPanel(watcher);

    world.CreateObject("ProgressionAnalyticsManager")
        .AddComponent<ProgressionAnalyticsManager>()
        .shouldDoInitilization = true;

    // Session length counts from here and memory is paced for the whole run, so both stay loaded.
    engine::GameObject& session = world.CreateObject("KeshSessionAnalyticsManager");
    session.AddComponent<KeshSessionAnalyticsManager>().SetAllThresholds(true);
    world.DontDestroyOnLoad(&session);
    engine::GameObject& memory = world.CreateObject("GarbageMemoryManager");
    memory.AddComponent<GarbageMemoryManager>();
    world.DontDestroyOnLoad(&memory);

    world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
    // This replaces the component's default of "MainMenu", even when nextScene is empty. The delay
    // keeps its default, so two waits of 3 s put the hand-over about 6 s of game time in.
    world.CreateObject("LoadSceneManager").AddComponent<LoadSceneManager>().sceneName = options.nextScene;
}

}  // namespace adkit
