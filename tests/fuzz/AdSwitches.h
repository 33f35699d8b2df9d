#pragma once
#include "adkit/ads/AdConstants.h"
#include "adkit/device/AdsSettings.h"
#include "adkit/device/DeviceSettingsJson.h"
#include "tests/fuzz/FuzzCheck.h"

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

// The settings template the game ships, as the device check starts from it.
inline engine::TemplateRef LoadShippedSettings() {
    auto settings = adkit::AdsSettings::LoadTemplate(adkit::AdsSettings::DefaultSettingsFile(),
                                                     adkit::AdsSettings::DefaultLowEndDevicesFile());
    FUZZ_CHECK(settings, settings ? "" : settings.error());
    return *settings;
}

// Whether a device-settings document reads: the exchange form, then the import into the editor form.
inline bool DeviceSettingsRead(const std::string& text) {
    return adkit::DeviceSettingsJson::ReadSettings(text, adkit::DeviceSettings{}).ok();
}

}  // namespace fuzz
