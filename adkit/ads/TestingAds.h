#pragma once
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

#include <string_view>
#include <thread>

namespace adkit {

// A test screen: its buttons drive the ad controller and `debugText` shows the latest log line.
// Every button does nothing while there is no controller.
class TestingAds : public engine::Component {
public:
    engine::Ref<engine::Text> debugText;  // designer

    void ShowLogsOnText(std::string_view logString, std::string_view stackTrace, engine::LogKind type);

    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void ShowAdaptiveBanner();
    void HideAdaptiveBanner();
    void DestroyAdaptiveBanner();
    void ShowNativeBanner();
    void HideNativeBanner();
    void DestroyNativeBanner();
    void ShowIdleNativeBanner() {}
    void HideIdleNativeBanner() {}
    void RequestStaticAd();
    void ShowStaticAd();
    void RequestInterstitilAd();
    void ShowInterstitilAd();
    void RequestRewardedAd();
    void ShowRewardedAd();
    void RequestRewardedInterstitialAd() {}
    void ShowRewardedInterstitialAd();
    void ShowRateUs();
    void CheckAndShowRewardedAd();

    void OnEnable() override;
    void OnDisable() override;

private:
    int logListener_ = 0;
    std::thread::id mainThread_;
};

}  // namespace adkit
