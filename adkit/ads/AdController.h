#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/StaticCallbackList.h"
#include "services/AdMediation.h"
#include "services/DeviceClock.h"
#include "services/RemoteValue.h"

#include <functional>
#include <map>
#include <string>

namespace adkit {

class AdsAnalysisManager;
class InappReviewManager;

// The one component through which the game gets advertisements from the mediation network. It
// registers once and normally lives for the process: it applies the device's ad settings, starts
// the network (StartAdController, on its first frame), shows banners with a retry back-off,
// interstitials under a cooldown, and turns every rewarded advertisement into exactly one of
// gaveRewardMethod, cancelRewardedAdMethod or noRewardedVideoMethod.
//
// Callers never wait on a result: outcomes come back through the static events below and the
// pending reward slot (PluginCallbackManager::reward). Everything runs on the main thread; the
// network's notices arrive there during a frame. Retries are timed calls on this component by
// the name of the operation they repeat ("LoadBanner", "LoadInterstitial").
class AdController : public engine::Component {
public:
    // Full-screen and analytics kinds. Values 4..7 are tags only and never shown.
    enum class AdType {
        STATIC = 0,
        INTERSTITIAL = 1,
        REWARDED = 2,
        REWARDED_INTERSTITIAL = 3,
        NO_AD = 4,
        OPEN_AD = 5,
        OPEN_AD_MAX = 6,
        INTERSTITIAL_LIMITED = 7,
    };
    enum class BannerAdTypes { BANNER = 0, ADAPTIVE = 1, NATIVE = 2, IDLE_NATIVE = 3 };

    // Every value remote configuration holds, by key.
    using RemoteValues = std::map<std::string, services::RemoteValue>;

    // ---- callback types of the subscription events ----
    using bannerLoadingFailed = std::function<void()>;
    using bannerLoadingSuccessful = std::function<void()>;
    using nativeBannerLoadingFailed = std::function<void()>;
    using nativeBannerShow = std::function<void()>;
    using mediationSDKInitializationAddition = std::function<void()>;
    using rewardedVideoWatched = std::function<void()>;
    using reviewDialog = std::function<void()>;
    using NoRewardedAd = std::function<void()>;
    using cancelRewardedAd = std::function<void()>;
    using rewardedAdLoad = std::function<void()>;
    using rewardedAdLoadFailed = std::function<void()>;
    using rewardedAdShowing = std::function<void()>;
    using rewardedAdShowingFailed = std::function<void()>;
    using RemoteConfigDelegate = std::function<void(const RemoteValues&)>;
    using SoundDelegate = std::function<void(bool)>;

    // ---- subscription events; subscribe with an owner (usually `this`), unsubscribe by it ----
    static engine::StaticCallbackList<> bannerLoadingFailedMethod;        // never raised
    static engine::StaticCallbackList<> bannerLoadingSuccessfulMethod;    // never raised
    static engine::StaticCallbackList<> nativeBannerLoadingFailedMethod;  // never raised
    static engine::StaticCallbackList<> nativeBannerShowMethod;           // never raised
    static engine::StaticCallbackList<> maxSdkInitializationAddition;     // never raised
    static engine::StaticCallbackList<> gaveRewardMethod;        // a rewarded advertisement closed after its reward
    static engine::StaticCallbackList<> reviewDialogMethod;      // never raised
    static engine::StaticCallbackList<> noRewardedVideoMethod;   // asked for a rewarded one, none could be shown
    static engine::StaticCallbackList<> cancelRewardedAdMethod;  // a rewarded advertisement closed without its reward
    static engine::StaticCallbackList<> rewardedAdLoadMethod;    // never raised
    static engine::StaticCallbackList<> rewardedAdLoadFailedMethod;     // never raised
    static engine::StaticCallbackList<> rewardedAdShowingMethod;        // never raised
    static engine::StaticCallbackList<> rewardedAdShowingFailedMethod;  // never raised
    static engine::StaticCallbackList<const RemoteValues&> onFirebaseRemoteConfigSuccess;
    static engine::StaticCallbackList<bool> updateGameSoundMethod;

    // The registered controller, or null. Callers read it directly and check it.
    static AdController* instance;
    // The same, with an error line in the log when there is none.
    static AdController* Instance();

    // ---- designer settings ----
    bool isAdaptiveBanner = false;
    bool shouldBannerIgnoreNotchArea = false;  // copied into the banner size's respect-cutouts setting
    bool showBannerOnIntialization = false;    // spends itself on the first banner load failure
    services::BannerPosition bannerPosition = services::BannerPosition::Bottom;
    bool shouldResetIntersititialTimeOnReward = false;
    bool dontDestroyOnLoad = true;

    // ---- state ----
    // Failed banner loads are retried only until the first banner of the process has loaded.
    bool canDestoryBanner = true;
    bool isSdkInitialized = false;
    int bannerRetryAttempt = 0;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    bool isBannerAdShowing = false;  // a banner has loaded and not been hidden since
    bool isBannerAdisbeingLoaded = false;
    bool isInterstitialAdisbeingLoaded = false;
    bool isRewardedAdisbeingLoaded = false;
    engine::Ref<InappReviewManager> iapInstance;
    services::WallTime currentTime_Interstitial{};                        // start of the cooldown
    services::WallTime currentTime_Rewarded = services::WallTime::min();  // last rewarded close
    engine::Ref<AdsAnalysisManager> adsAnalysisManager;

    // ---- start-up ----
    void StartAdController();
    void SdkInitializationCompletedEvent();

    // ---- banners ----
    virtual void ShowBannerAd(BannerAdTypes type);
    void HideBannerAd(BannerAdTypes type);
    virtual void DestroyBannerAd(BannerAdTypes type);
    void ShowBanner();
    void LoadBanner();
    void HideBanner();
    void ToggleBannerVisibility(bool show);
    bool IsBannerAdReadyToLoad() const;
    bool IsBannerAdAvailable() const;
    void InitializeBannerAds();
    void BannerOnAdLoadedEvent();
    void BannerOnAdLoadFailedEvent(const services::ServiceError& error);
    void BannerOnAdClickedEvent() {}
    void BannerOnAdScreenPresentedEvent() {}
    void BannerOnAdScreenDismissedEvent() {}
    void BannerOnAdLeftApplicationEvent() {}

    // ---- sound and remote configuration relays ----
    void UpdateGameSound(bool status);
    void UpdateGame_Sounds_Banners(bool status) { UpdateGameSound(status); }
    void OnFirebaseCompleteFetching(const RemoteValues& values);

    // ---- full-screen advertisements ----
    void LoadAd(AdType type);
    virtual void ShowAd(AdType type);
    void InitializeInterstitialAds();
    void LoadInterstitial();
    void ShowInterstitial();
    void ResetInterstitialTime();
    void InitializeRewardedAds();
    void ShowRewardedAd();
    bool IsRewardedAdAvailable();
    bool IsRewardedAdReadyToLoad() const;
    void resetRewardedAdisbeingLoaded() { isRewardedAdisbeingLoaded = false; }
    void ResetRewardedTime();
    void DecideForReward();
    void GaveReward();
    void CancelReward();
    void NoAdAvailable();
    void InitializePaidAdEvent();
    void ImpressionDataReadyEvent(const services::ImpressionData& data);
    virtual void PromptRateMenu(bool ratePopUp);

    void InterstitialOnAdReadyEvent();
    void InterstitialOnAdLoadFailed(const services::ServiceError& error);
    void InterstitialOnAdOpenedEvent();
    void InterstitialOnAdClickedEvent() {}
    void InterstitialOnAdShowSucceededEvent() {}
    void InterstitialOnAdShowFailedEvent(const services::ServiceError& error);
    void InterstitialOnAdClosedEvent();

    void RewardedVideoOnAdAvailableEvent();
    void RewardedVideoOnAdOpenedEvent();
    void RewardedVideoOnAdRewardedEvent(const std::string& placement);
    void RewardedVideoOnAdClosedEvent();
    void RewardedVideoOnAdShowFailedEvent(const services::ServiceError& error);
    void RewardedVideoOnAdClickedEvent() {}

    // The network's consent view. Not subscribed: the network's own start-up settings decide
    // whether it shows; only an acceptance would act, by showing the "pre" view.
    void ConsentViewDidShowSuccessEvent() {}
    void ConsentViewDidFailToShowEvent(const services::ServiceError&) {}
    void ConsentViewDidLoadSuccessEvent() {}
    void ConsentViewDidFailToLoadEvent(const services::ServiceError&) {}
    void ConsentViewDidAcceptEvent();

    // Native banners, tracking and the rewarded load notices have no behaviour of their own.
    void BannerAdLoadingSuccessful() {}
    void BannerLoadingFailed() {}
    void NativeBannerLoadingFailed() {}
    void NativeBannerLoadSuccessful() {}
    void InitializeAppTracking() {}
    void RewardedAdLoaded() {}
    void RewardedAdLoadFailed() {}
    void RewardedAdShowing() {}
    void RewardedAdShowingFailed() {}
    engine::Routine showingIOSRate();

    // The delay before retry number `attempt`: 2^min(6, attempt) seconds.
    static float RetryDelaySeconds(int attempt);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    services::AdMediation* Sdk() const;
    services::WallTime LocalNow() const;
    // Whole seconds between two interstitials: entry 0 of the hub's remote data, 0 without it.
    int InterstitialCooldownSeconds() const;
    // Subscribes `handler` (a member, or a callable taking the controller first) to one of the
    // network's notices; every subscription ends with this controller.
    template <class... Args, class Handler>
    void Listen(engine::Event<Args...>& event, Handler handler);

    // The network's standard banner size, shared by every load: once an adaptive load has shaped
    // it, it stays adaptive.
    services::BannerSize bannerSize_;
    std::vector<std::function<void()>> unsubscribe_;
    bool listensForStart_ = false;
};

template <class... Args, class Handler>
void AdController::Listen(engine::Event<Args...>& event, Handler handler) {
    // Through a weak handle: a notice raised while this controller is being destroyed finds it missing.
    engine::Ref<AdController> self(this);
    const int id = event.AddListener([self, handler](Args... args) {
        if (AdController* c = self.get()) std::invoke(handler, *c, args...);
    });
    unsubscribe_.push_back([&event, id] { event.RemoveListener(id); });
}

}  // namespace adkit
