#pragma once
#include "adkit/device/AdsSettings.h"
#include "adkit/device/DeviceSettings.h"
#include "adkit/device/LowEndDevices.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

#include <string>

namespace adkit {

// Turns the device-settings document into the ad switches of AdConstants: the device's OS version,
// memory, graphics memory and battery pick low-end or limited-ads treatment, and the matching
// record of switches is copied over. The ad controller runs it once at its creation.
class DeviceSettingsManager : public engine::Component {
public:
    engine::TemplateRef _adsSettingsPrefab;  // designer: a template whose root carries AdsSettings
    engine::Ref<AdsSettings> _adsSettings;   // the working copy, under this object
    std::string deviceSettingsJson;          // exchange text to apply; empty: the template's values

    // Mirrors of the switches for display; nothing reads them.
    bool lowEndDeviceSettings = false;
    bool LimitAdsDeviceSettings = false;
    bool LowMemoryAdsSettings = false;
    bool ShowBanner = false;
    bool ShowNativeBanner = false;
    bool ShowStatic = false;
    bool ShowInterstitial = false;
    bool ShowRewarded = false;
    bool ShowRewardedInterstitial = false;
    bool showAppOpenAd = false;

    void ApplyDeviceSettings();
    // Reads `text` into the existing working copy, without a device check.
    void GetJsonText(const std::string& text);
    void CheckDevice();
    void SetAdsControl(const DeviceLowMemorySettings& settings);
    void ApplyAllAdsSettings();
    void ApplyLowMemorySettings();
    // `json` is a LowEndDevices record; a listed model makes the device low-end.
    void ApplyDeviceModelSettings(const std::string& json);
    void ShowReadOnlyProperties();
    std::string GetAndroidOSName(const AndroidDevice& device) const;
    std::string GetIOSOSName(const IOSDevice& device) const;
    static std::string SaveJson(const DeviceSettings& settings) { return AdsSettings::SaveJson(settings); }

    const AndroidDevice& currentDevice() const { return currentAndroidDevice; }
    const LowEndDevices& lowEndDeviceList() const { return lowendDevices; }
    bool propertiesShown() const { return showProperity; }

private:
    struct Readings {
        int systemMemoryMB = 0;
        int graphicsMemoryMB = 0;
        float batteryLevel = -1.0f;  // 0..1, negative when the device cannot tell
    };
    bool ReadIntoWorkingCopy(const std::string& text);
    // True when any of the entry's thresholds was reached.
    bool CheckThresholds(const std::string& name, const DeviceHardwareSettings& hardware, const Readings& device);

    AndroidDevice currentAndroidDevice;
    IOSDevice currentIosDevice;
    LowEndDevices lowendDevices;
    bool showProperity = false;
};

}  // namespace adkit
