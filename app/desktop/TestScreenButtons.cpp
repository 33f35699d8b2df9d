/*
 * Builds the overlay's list of labelled ad actions. Each entry wraps a call on the ad controller
 * in a closure that takes no arguments, so the caller needs only the label and `press`.
 */
#include "app/desktop/TestScreenButtons.h"

#include "adkit/ads/AdController.h"

namespace app {

namespace {

using adkit::AdController;

TestScreenButton Button(std::string label, std::function<void(AdController&)> act) {
    return {std::move(label), [act = std::move(act)] {
                // The controller is looked up at every press, not when the list is built, so a
                // list made before the controller exists starts working as soon as there is one.
                if (AdController* controller = AdController::instance) act(*controller);
            }};
}

}  // namespace

std::vector<TestScreenButton> TestScreenButtons() {
    using Type = AdController::AdType;
    using Banner = AdController::BannerAdTypes;
    return {
        Button("Show banner", [](AdController& c) { c.ShowBannerAd(Banner::BANNER); }),
        Button("Show adaptive banner", [](AdController& c) { c.ShowBannerAd(Banner::ADAPTIVE); }),
        Button("Hide banner", [](AdController& c) { c.HideBanner(); }),
        Button("Request interstitial", [](AdController& c) { c.LoadAd(Type::INTERSTITIAL); }),
        Button("Show interstitial", [](AdController& c) { c.ShowAd(Type::INTERSTITIAL); }),
        Button("Request rewarded", [](AdController& c) { (void)c.IsRewardedAdAvailable(); }),
        Button("Show rewarded", [](AdController& c) { c.ShowRewardedAd(); }),
        Button("Show rate us", [](AdController& c) { c.PromptRateMenu(false); }),
    };
}

}  // namespace app
