#pragma once
#include <functional>
#include <string>
#include <vector>

namespace app {

// The buttons of the kit's test screen, for the F1 overlay: each drives the ad controller the way
// the test screen's own button does, and does nothing while there is no controller.
//
// Hook: once the kit's `TestingAds` component is in, these call its operations (ShowBanner,
// RequestInterstitilAd, ShowRewardedAd, ...) instead of reaching the controller here, and the
// overlay's "latest log line" reads its `debugText`.
struct TestScreenButton {
    std::string label;
    std::function<void()> press;
};

std::vector<TestScreenButton> TestScreenButtons();

}  // namespace app
