#pragma once
#include "engine/scene/Event.h"
#include "services/ServiceError.h"

#include <string>

namespace services {

enum class BannerPosition { Top, Bottom };

// The size a banner is requested with. A standard banner takes the network's fixed size; an adaptive
// one fills `width` (device-independent pixels) at `height`, the largest the network offers for it.
struct BannerSize {
    bool adaptive = false;
    float width = 320.0f;
    float height = 50.0f;
    int customWidth = -1;  // -1: no custom width
    bool respectCutouts = false;
};

// Revenue of one shown advertisement, as the mediation network reports it.
struct ImpressionData {
    std::string adNetwork;
    std::string adUnit;
    std::string instanceName;
    double revenue = 0.0;
};

// The ad-mediation network: banners, interstitials and rewarded advertisements from many networks
// behind one key. Every notice below is raised on the main thread during a frame, never inside
// the call that caused it.
class AdMediation {
public:
    virtual ~AdMediation() = default;

    // ---- set-up ----
    virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
    // Whether the network pauses the game while a full-screen advertisement covers it.
    virtual void SetPauseGameWhileShowing(bool pause) = 0;
    virtual void SetConsent(bool granted) = 0;
    virtual void ValidateIntegration() = 0;
    virtual std::string PluginVersion() = 0;
    // Raises initializationCompleted once the network is up. The key is a secret of the build.
    virtual void Start(const std::string& appKey) = 0;
    virtual void SetAppPaused(bool paused) = 0;

    // ---- banners ----
    virtual void LoadBanner(const BannerSize& size, BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual float ScreenWidth() = 0;
    virtual float AdaptiveBannerHeight(float width) = 0;

    // ---- interstitials ----
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;

    // ---- rewarded: the network keeps one loaded by itself ----
    virtual bool IsRewardedAvailable() = 0;
    virtual void ShowRewarded() = 0;

    // ---- the network's own consent view ----
    virtual void ShowConsentView(const std::string& type) = 0;

    // ---- notices ----
    engine::Event<> initializationCompleted;

    engine::Event<> bannerLoaded;
    engine::Event<const ServiceError&> bannerLoadFailed;
    engine::Event<> bannerClicked;
    engine::Event<> bannerScreenPresented;
    engine::Event<> bannerScreenDismissed;
    engine::Event<> bannerLeftApplication;

    engine::Event<> interstitialReady;
    engine::Event<const ServiceError&> interstitialLoadFailed;
    engine::Event<> interstitialOpened;
    engine::Event<> interstitialClicked;
    engine::Event<> interstitialShowSucceeded;
    engine::Event<const ServiceError&> interstitialShowFailed;
    engine::Event<> interstitialClosed;

    engine::Event<> rewardedOpened;
    engine::Event<> rewardedClosed;
    engine::Event<bool> rewardedAvailabilityChanged;
    engine::Event<const ServiceError&> rewardedShowFailed;
    engine::Event<const std::string& /*placement*/> rewardedRewarded;
    engine::Event<> rewardedClicked;

    engine::Event<const ImpressionData&> impressionDataReady;

    engine::Event<> consentViewLoaded;
    engine::Event<const ServiceError&> consentViewLoadFailed;
    engine::Event<> consentViewShown;
    engine::Event<const ServiceError&> consentViewShowFailed;
    engine::Event<> consentViewAccepted;
};

}  // namespace services
