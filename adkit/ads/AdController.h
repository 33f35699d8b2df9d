#pragma once
#include "engine/scene/Component.h"

namespace adkit {

// The one component through which the game gets advertisements. This header is the seam the
// rest of the game codes against: the kinds of advertisement, the access point, and the few
// members other subsystems call. Callers never wait on a result; outcomes come back through
// the controller's events and the pending reward slot (PluginCallbackManager::reward).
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

    // The registered controller, or null.
    static AdController* instance;

    // True while a loaded banner is on the screen.
    bool isBannerAdShowing = false;

    virtual void ShowAd(AdType type);
    virtual void ShowBannerAd(BannerAdTypes type);
    virtual void DestroyBannerAd(BannerAdTypes type);
    virtual void PromptRateMenu(bool unused);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace adkit
