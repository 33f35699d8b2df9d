#pragma once
#include "engine/scene/Component.h"

namespace adkit {

// A tiered entry point for full-screen advertisements. It only speaks up when the player has
// removed advertisements; with advertisements on, the controller's own requests do the work.
class ThreeTierManager : public engine::Component {
public:
    enum class ThreeTierAd { STATIC = 0, INTERSTITIAL = 1, REWARDED = 2, REWARDED_INTERSTITIAL = 3, OPEN_AD = 4 };

    // The most recently created one.
    static ThreeTierManager* Instance;

    void showAd(ThreeTierAd ad);
    static const char* Name(ThreeTierAd ad);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace adkit
