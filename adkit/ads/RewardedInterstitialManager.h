#pragma once
#include "adkit/ads/GenericSingletonClass.h"

namespace adkit {

// The rewarded-interstitial entry point. Rewarded interstitials are shown as rewarded
// advertisements by the controller, so this manager only keeps its place in the scene.
class RewardedInterstitialManager : public GenericSingletonClass<RewardedInterstitialManager> {
public:
    bool hasGaveReward = false;
};

}  // namespace adkit
