/*
 * Registers the one ad controller, starts the mediation network and runs the banner. Awake claims
 * the static instance and subscribes to the network's notices; Start, on a later step, starts the
 * network, so the listeners are in place before its first answer. A banner request only begins a
 * load when none is up, and the loaded notice then displays it, while a failure schedules a retry
 * with a growing delay. The flags isBannerAdShowing and isBannerAdisbeingLoaded carry the state
 * between requests and notices. OnDestroy ends each subscription and gives up the registration.
 */
#include "adkit/ads/AdController.h"

#include "adkit/ads/AdConstants.h"
#include "adkit/ads/AdsAnalysisManager.h"
#include "adkit/ads/AdsIds.h"
#include "adkit/analytics/KeshAnalysisManager.h"
#include "adkit/device/DeviceSettingsManager.h"
#include "adkit/rating/InappReviewManager.h"
#include "engine/core/Log.h"
#include "engine/scene/StaticReset.h"
#include "engine/scene/World.h"
#include "services/DeviceInfo.h"

#include <algorithm>
#include <cmath>

namespace adkit {

using engine::Log;

AdController* AdController::instance = nullptr;
// Drops the pointer at a world reset, so the next run cannot mistake a controller of the old world
// for a registered one.
static engine::AtWorldReset resetInstance{[] { AdController::instance = nullptr; }};

// These lists are static, so game code can subscribe before a controller exists and stay
// subscribed when one is replaced.
engine::StaticCallbackList<> AdController::bannerLoadingFailedMethod;
engine::StaticCallbackList<> AdController::bannerLoadingSuccessfulMethod;
engine::StaticCallbackList<> AdController::nativeBannerLoadingFailedMethod;
engine::StaticCallbackList<> AdController::nativeBannerShowMethod;
engine::StaticCallbackList<> AdController::maxSdkInitializationAddition;
engine::StaticCallbackList<> AdController::gaveRewardMethod;
engine::StaticCallbackList<> AdController::reviewDialogMethod;
engine::StaticCallbackList<> AdController::noRewardedVideoMethod;
engine::StaticCallbackList<> AdController::cancelRewardedAdMethod;
engine::StaticCallbackList<> AdController::rewardedAdLoadMethod;
engine::StaticCallbackList<> AdController::rewardedAdLoadFailedMethod;
engine::StaticCallbackList<> AdController::rewardedAdShowingMethod;
engine::StaticCallbackList<> AdController::rewardedAdShowingFailedMethod;
engine::StaticCallbackList<const AdController::RemoteValues&> AdController::onFirebaseRemoteConfigSuccess;
engine::StaticCallbackList<bool> AdController::updateGameSoundMethod;

AdController* AdController::Instance() {
    if (!instance)
        Log::Error("AdController instance is null. Make sure the instance is initialized before accessing it.");
    return instance;
}

// Looked up on each use rather than cached. Null means the world has no mediation service, and
// callers must check for it.
services::AdMediation* AdController::Sdk() const { return world().GetService<services::AdMediation>(); }

// Attempt 1 waits 2 seconds, attempt 3 waits 8, and attempt 6 and later wait 64. Zero or a
// negative attempt is clamped to 0 and waits 1 second.
float AdController::RetryDelaySeconds(int attempt) {
    return static_cast<float>(std::pow(2.0, std::min(6, std::max(0, attempt))));
}

// ---------------------------------------------------------------- creation and start-up

void AdController::Awake() {
    if (instance && instance != this) {
        // A scene that brings a second controller keeps the first: this one leaves without a trace.
        world().Destroy(&gameObject());
        // Leaving here keeps the duplicate from counting a session or subscribing a second time to
        // the network.
        return;
    }
    instance = this;
    if (dontDestroyOnLoad) world().DontDestroyOnLoad(&gameObject());

    // Comes after the duplicate check, so a scene that brings another controller does not raise
    // the session count.
    AdConstants::CountGameSession();
    adsAnalysisManager = GetComponent<AdsAnalysisManager>();

    if (services::AdMediation* sdk = Sdk()) {
        sdk->SetMetaData("do_not_sell", "false");
        sdk->SetMetaData("is_child_directed", "false");
        sdk->SetPauseGameWhileShowing(true);
        // Subscribing happens here and not in StartAdController, so a repeated start does not
        // double these listeners.
        InitializeBannerAds();
        InitializeInterstitialAds();
        InitializeRewardedAds();
        InitializePaidAdEvent();
    } else {
        Log::Warning("AdController: no ad-mediation service; no advertisement will load");
    }

    if (auto* device = world().GetService<services::DeviceInfo>()) device->SetScreenNeverSleeps(true);
    Log::Info("Start adcontroller");

    iapInstance = GetComponent<InappReviewManager>();
    // Adds the review component when the object lacks one, so PromptRateMenu has something to run
    // its routine on.
    if (!iapInstance) iapInstance = &gameObject().AddComponent<InappReviewManager>();

    if (auto* deviceSettings = GetComponent<DeviceSettingsManager>()) deviceSettings->ApplyDeviceSettings();
}

void AdController::Start() {
    // The network is started once, by the registered controller's first frame.
    if (instance == this) StartAdController();
}

void AdController::OnDestroy() {
    // Each entry removes one listener from an event owned by the service, which must therefore
    // still exist at this point.
    for (auto& unsubscribe : unsubscribe_) unsubscribe();
    unsubscribe_.clear();
    // A duplicate being destroyed is not the registered controller and must leave the first one's
    // registration alone.
    if (instance == this) instance = nullptr;
}

void AdController::OnApplicationPause(bool paused) {
    // Only the registered controller forwards the pause, so the network hears of it once.
    if (instance != this) return;
    if (services::AdMediation* sdk = Sdk()) sdk->SetAppPaused(paused);
}

void AdController::StartAdController() {
    services::AdMediation* sdk = Sdk();
    if (!sdk) {
        Log::Warning("AdController: no ad-mediation service to start");
        return;
    }
    // A second start would hear the network's completion twice.
    if (!listensForStart_) {
        Listen(sdk->initializationCompleted, &AdController::SdkInitializationCompletedEvent);
        listensForStart_ = true;
    }
    // Metadata and consent are handed over before Start, so the network has them when it begins
    // initializing.
    sdk->SetMetaData("is_child_directed", "false");
    sdk->SetConsent(true);
    sdk->SetMetaData("do_not_sell", "false");
    Log::Info("-------- Validating ad-mediation integration --------");
    sdk->ValidateIntegration();
    Log::Info("-------- Ad-mediation plugin version: " + sdk->PluginVersion() + " --------");
    Log::Info("-------- Initializing ad-mediation SDK --------");
    sdk->Start(AdsIds::SDKKey());
}

void AdController::SdkInitializationCompletedEvent() {
    AdConstants::DebugGreen("-------- Ad-mediation SDK initialization complete --------");
    isSdkInitialized = true;
    // No banner is up yet, so this leads to a load; the banner appears once the loaded notice
    // arrives.
    if (showBannerOnIntialization) ShowBanner();
    LoadInterstitial();
}

// ---------------------------------------------------------------- banners

bool AdController::IsBannerAdReadyToLoad() const {
    // Combines the stored choice, which survives restarts, with the run-time switch, which a world
    // reset turns back on.
    return AdConstants::shouldDisplayAds() && AdConstants::showBannerAd;
}

bool AdController::IsBannerAdAvailable() const { return IsBannerAdReadyToLoad() && !isBannerAdisbeingLoaded; }

void AdController::InitializeBannerAds() {
    if (!IsBannerAdReadyToLoad()) return;
    services::AdMediation* sdk = Sdk();
    if (!sdk) return;
    Log::Info("-------- Initializing Banner ad --------");
    Listen(sdk->bannerLoaded, &AdController::BannerOnAdLoadedEvent);
    Listen(sdk->bannerLoadFailed, &AdController::BannerOnAdLoadFailedEvent);
    Listen(sdk->bannerClicked, &AdController::BannerOnAdClickedEvent);
    Listen(sdk->bannerScreenPresented, &AdController::BannerOnAdScreenPresentedEvent);
    Listen(sdk->bannerScreenDismissed, &AdController::BannerOnAdScreenDismissedEvent);
    Listen(sdk->bannerLeftApplication, &AdController::BannerOnAdLeftApplicationEvent);
    isBannerAdShowing = false;
}

void AdController::ShowBannerAd(BannerAdTypes type) {
    // The kind only filters out IDLE_NATIVE. The other kinds share the single banner, whose shape
    // comes from isAdaptiveBanner and not from this argument.
    if (!AdConstants::shouldDisplayAds() || type == BannerAdTypes::IDLE_NATIVE) return;
    ShowBanner();
}

void AdController::HideBannerAd(BannerAdTypes type) {
    if (type != BannerAdTypes::IDLE_NATIVE) HideBanner();
}

// Hiding already destroys the network's banner, so both requests share one path. IDLE_NATIVE is
// ignored here as well.
void AdController::DestroyBannerAd(BannerAdTypes type) { HideBannerAd(type); }

void AdController::ShowBanner() {
    Log::Info("-------- Banner show called--------");
    if (!AdConstants::shouldDisplayAds()) {
        Log::Info("-------- Ads Disabled--------");
        return;
    }
    // With no banner up there is nothing to display, so the request becomes a load and
    // BannerOnAdLoadedEvent finishes it.
    if (!isBannerAdShowing) {
        LoadBanner();
        return;
    }
    Log::Info("-------- Showing banner ad --------");
    if (services::AdMediation* sdk = Sdk()) sdk->DisplayBanner();
}

void AdController::LoadBanner() {
    services::AdMediation* sdk = Sdk();
    if (!sdk) return;
    bannerSize_.respectCutouts = shouldBannerIgnoreNotchArea;
    if (isAdaptiveBanner) {
        Log::Info("-------- Loading Adaptive ad --------");
        const float width = sdk->ScreenWidth();
        bannerSize_.width = width;
        // The network chooses the height that suits the full screen width, so the width has to be
        // read first.
        bannerSize_.height = sdk->AdaptiveBannerHeight(width);
        bannerSize_.adaptive = true;
        bannerSize_.customWidth = -1;
        sdk->LoadBanner(bannerSize_, bannerPosition);
        return;
    }
    sdk->LoadBanner(bannerSize_, bannerPosition);
    Log::Info("-------- Loading Banner ad --------");
    isBannerAdisbeingLoaded = true;
}

void AdController::HideBanner() {
    // The banner is destroyed rather than kept hidden, so the flag must fall; otherwise the next
    // ShowBanner would display a banner that is gone instead of loading one.
    isBannerAdShowing = false;
    Log::Info("-------- Hiding Banner ad --------");
    if (services::AdMediation* sdk = Sdk()) sdk->DestroyBanner();
}

void AdController::ToggleBannerVisibility(bool show) {
    if (!isBannerAdShowing) return;
    if (show)
        ShowBanner();
    else
        HideBanner();
}

void AdController::BannerOnAdLoadedEvent() {
    Log::Info("-------- Banner ad Loaded ");
    // Loading does not put the banner on screen by itself; this call does.
    if (services::AdMediation* sdk = Sdk()) sdk->DisplayBanner();
    if (KeshAnalysisManager* hub = KeshAnalysisManager::Instance)
        hub->AdAnalysis(isAdaptiveBanner ? BannerAdTypes::ADAPTIVE : BannerAdTypes::BANNER);
    canDestoryBanner = false;
    isBannerAdShowing = true;
    isBannerAdisbeingLoaded = false;
    bannerRetryAttempt = 0;
}

void AdController::BannerOnAdLoadFailedEvent(const services::ServiceError& error) {
    Log::Info("-------- Banner ad failed to load with error code: " + error.message + " --------");
    isBannerAdShowing = false;
    isBannerAdisbeingLoaded = false;
    // Counted before the delay is computed, so the first failure waits 2 seconds and the second 4.
    ++bannerRetryAttempt;
    const float delay = RetryDelaySeconds(bannerRetryAttempt);
    if (canDestoryBanner) {
        Invoke("LoadBanner", delay, [this] {
            // A player who removed advertisements meanwhile has paid not to see this banner.
            if (!AdConstants::shouldDisplayAds()) {
                Log::Info("-------- Ads Disabled, banner retry dropped --------");
                return;
            }
            LoadBanner();
        });
    }
    // The showing flag was cleared above, so this asks for a new load at once instead of waiting
    // for the delay.
    if (showBannerOnIntialization) ShowBanner();
    // Spent after one use; if it stayed set, each failure would trigger an immediate load and
    // defeat the back-off.
    showBannerOnIntialization = false;
}

// ---------------------------------------------------------------- relays

void AdController::UpdateGameSound(bool status) {
    // Sends false before a full-screen advertisement and true when it closes or fails to display.
    // The subscribers do the actual muting.
    Log::Info(std::string("-------- Game Sound => ") + (status ? "ON" : "OFF") + " --------");
    updateGameSoundMethod.Raise(status);
}

void AdController::OnFirebaseCompleteFetching(const RemoteValues& values) {
    onFirebaseRemoteConfigSuccess.Raise(values);
}

void AdController::ConsentViewDidAcceptEvent() {
    if (services::AdMediation* sdk = Sdk()) sdk->ShowConsentView("pre");
}

}  // namespace adkit
