/*
 * Backs a screen for trying out advertisements by hand. Its request, show and hide methods forward
 * to the AdController instance and do nothing when there is none. While the component is enabled,
 * a log listener copies main-thread log lines into a label, so results that other classes log
 * become visible on the screen.
 */
#include "adkit/ads/TestingAds.h"

#include "adkit/ads/AdController.h"
#include "engine/core/Log.h"

#include <string>

namespace adkit {

using engine::Log;
using Banner = AdController::BannerAdTypes;
using Kind = AdController::AdType;

void TestingAds::OnEnable() {
    // The thread that enables the component is taken as the main one. Its id is copied into the
    // listener, so a line logged on another thread is turned away without touching the component.
    mainThread_ = std::this_thread::get_id();
    engine::Ref<TestingAds> self(this);
    logListener_ = Log::AddListener(
        [self, main = mainThread_](std::string_view text, std::string_view stack, engine::LogKind kind) {
            // The label belongs to the main thread; lines logged elsewhere are not shown.
            if (std::this_thread::get_id() != main) return;
            // The weak reference is resolved only after the thread test, and a line arriving after
            // the component's end is dropped.
            if (TestingAds* screen = self.get()) screen->ShowLogsOnText(text, stack, kind);
        });
}

void TestingAds::OnDisable() {
    // An id of 0 means no listener, so disabling twice removes nothing twice.
    if (logListener_) Log::RemoveListener(logListener_);
    logListener_ = 0;
}

// Each line replaces the one before, so the label shows only the latest, under a rule of 38 equals
// signs. The view is copied into a string because its characters belong to the caller and may not
// outlive the call.
void TestingAds::ShowLogsOnText(std::string_view logString, std::string_view, engine::LogKind) {
    if (engine::Text* label = debugText.get())
        label->text = "\n" + std::string(38, '=') + "\n" + std::string(logString);
}

void TestingAds::ShowBanner() {
    if (AdController::instance) AdController::instance->ShowBannerAd(Banner::BANNER);
}
void TestingAds::ShowAdaptiveBanner() {
    if (AdController::instance) AdController::instance->ShowBannerAd(Banner::ADAPTIVE);
}
void TestingAds::ShowNativeBanner() {
    if (AdController::instance) AdController::instance->ShowBannerAd(Banner::NATIVE);
}

// Every kind of banner is the one banner the controller keeps.
void TestingAds::HideBanner() {
    if (AdController::instance) AdController::instance->HideBanner();
}
void TestingAds::DestroyBanner() { HideBanner(); }
void TestingAds::HideAdaptiveBanner() { HideBanner(); }
void TestingAds::DestroyAdaptiveBanner() { HideBanner(); }
void TestingAds::HideNativeBanner() { HideBanner(); }
void TestingAds::DestroyNativeBanner() { HideBanner(); }

void TestingAds::RequestStaticAd() {
    if (AdController::instance) AdController::instance->LoadAd(Kind::STATIC);
}
void TestingAds::ShowStaticAd() {
    if (AdController::instance) AdController::instance->ShowAd(Kind::STATIC);
}
void TestingAds::RequestInterstitilAd() {
    if (AdController::instance) AdController::instance->LoadAd(Kind::INTERSTITIAL);
}
void TestingAds::ShowInterstitilAd() {
    if (AdController::instance) AdController::instance->ShowAd(Kind::INTERSTITIAL);
}
// The network keeps its rewarded advertisement loaded by itself; asking is all a request can do.
void TestingAds::RequestRewardedAd() {
    // The answer is dropped on purpose; CheckAndShowRewardedAd is the method that reports it.
    if (AdController::instance) (void)AdController::instance->IsRewardedAdAvailable();
}
void TestingAds::ShowRewardedAd() {
    if (AdController::instance) AdController::instance->ShowRewardedAd();
}
// This kind has no controller call of its own here, so it takes the rewarded path, null check
// included.
void TestingAds::ShowRewardedInterstitialAd() { ShowRewardedAd(); }
void TestingAds::ShowRateUs() {
    if (AdController::instance) AdController::instance->PromptRateMenu(false);
}
// The answer goes to the log, and from there the listener brings it to the label while this
// component is enabled.
void TestingAds::CheckAndShowRewardedAd() {
    if (!AdController::instance) return;
    Log::Info(AdController::instance->IsRewardedAdAvailable() ? "========== Rewarded Ad Available =========="
                                                              : "========== No Rewarded Ad Available ==========");
}

}  // namespace adkit
