#pragma once
#include "adkit/ads/AdConstants.h"

#include <string>

namespace fuzz {

// The device check's visible result: every switch it may set, as one comparable text.
inline std::string AdSwitches() {
    using A = adkit::AdConstants;
    std::string s;
    for (bool b : {A::isLowEndDevice, A::limitAds, A::showBannerAd, A::showAdaptiveBannerAd, A::showNativeBannerAd,
                   A::showStaticAd, A::showInterstitialAd, A::showRewardedAd, A::showRewardedInterstitialAd,
                   A::showApplovinAppOpen, A::showAdmobAppOpen, A::showAppOpenAfterAd})
        s += b ? '1' : '0';
    return s + " " + std::to_string(A::adDelay) + " " + std::to_string(A::firstAppOpenSession);
}

}  // namespace fuzz
