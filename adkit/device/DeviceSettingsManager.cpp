/*
 * Decides which ad switches in AdConstants are on for the current device. ApplyDeviceSettings has
 * to come first: it instantiates the settings template as a working copy, reads the settings text
 * into it and runs CheckDevice, which compares the device with the thresholds of the Android
 * entries. Reached thresholds go through SetAdsControl, which raises the low-end and limit-ads
 * flags and copies the matching records. GetJsonText only replaces the values in the working copy,
 * and ApplyDeviceModelSettings can raise the low-end flag later from a list of models. Without a
 * working copy the switches are not touched.
 */
#include "adkit/device/DeviceSettingsManager.h"

#include "adkit/ads/AdConstants.h"
#include "adkit/device/DeviceSettingsJson.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "services/DeviceInfo.h"

#include <algorithm>
#include <cctype>

namespace adkit {

namespace {

using engine::Log;

std::string Lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for most negative values,
    // which a plain char may hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

void Line(const std::string& text) { Log::Info("========== " + text + " ============="); }

// `full` also copies the adaptive-banner and mobile-ads app-open switches, which the
// all-devices record leaves alone.
void CopyIntoFlags(const AdsControl& c, bool full) {
    AdConstants::showBannerAd = c.banner;
    if (full) AdConstants::showAdaptiveBannerAd = c.adaptiveBanner;
    AdConstants::showNativeBannerAd = c.native;
    AdConstants::showStaticAd = c.staticAd;
    AdConstants::showInterstitialAd = c.interstitialAd;
    AdConstants::showRewardedAd = c.RewardedAd;
    AdConstants::showRewardedInterstitialAd = c.RewardedInterstitialAd;
    AdConstants::showApplovinAppOpen = c.ApplovinAppOpenAd;
    if (full) AdConstants::showAdmobAppOpen = c.AdmobAppOpenAd;
    AdConstants::adDelay = c.AdDelay;
}

// Indexed by the AndroidOS value, so the order must follow the enumeration; Android_9_0 = 8 gives
// "Android OS 9.0". Slot 0 belongs to Any and stays empty.
constexpr const char* kAndroidNames[] = {
    "",
    "Android OS 5.0",
    "Android OS 5.1",
    "Android OS 6.0",
    "Android OS 7.0",
    "Android OS 7.1",
    "Android OS 8.0",
    "Android OS 8.1",
    "Android OS 9.0",
    "Android OS 10",
    "Android OS 11",
    "Android OS 12",
};

}  // namespace

void DeviceSettingsManager::ApplyDeviceSettings() {
    if (!_adsSettingsPrefab) {
        Log::Error("DeviceSettingsManager on '" + name() + "' has no settings template; ad switches left as they are");
        return;
    }
    // The previous working copy goes first, so repeated calls do not pile up copies under this
    // object.
    if (engine::GameObject* old = _adsSettings ? &_adsSettings->gameObject() : nullptr) world().Destroy(old);
    engine::GameObject& copy = world().Instantiate(*_adsSettingsPrefab, &gameObject());
    _adsSettings = copy.GetComponent<AdsSettings>();
    if (!_adsSettings) {
        Log::Error("DeviceSettingsManager on '" + name() + "': the settings template '" + _adsSettingsPrefab->name +
                   "' carries no AdsSettings; ad switches left as they are");
        return;
    }
    // The template's editor values, written with their enumerations as numbers; the reader takes those too.
    if (deviceSettingsJson.empty()) deviceSettingsJson = engine::ToJsonText(_adsSettings->deviceSettings);
    // Text kept from before this call wins over the template's own values, so a second call reads
    // the same text again unless the field was changed. If it does not read, CheckDevice is not
    // run.
    if (!ReadIntoWorkingCopy(deviceSettingsJson)) return;
    CheckDevice();
}

bool DeviceSettingsManager::ReadIntoWorkingCopy(const std::string& text) {
    // Needs a working copy; both callers make sure of one first. The current values go in by copy,
    // so a refused text leaves them intact.
    engine::Result<DeviceSettings> read = DeviceSettingsJson::ReadSettings(text, _adsSettings->deviceSettings);
    if (!read) {
        Log::Error("Device settings document does not read, ad switches left as they are: " + read.error());
        return false;
    }
    _adsSettings->deviceSettings = std::move(*read);
    return true;
}

void DeviceSettingsManager::GetJsonText(const std::string& text) {
    if (!_adsSettings) {
        Log::Error("Device settings text arrived before the settings were applied; ignored");
        return;
    }
    // Only the working copy changes here; the switches follow when a later CheckDevice reads it.
    if (!ReadIntoWorkingCopy(text)) return;
    const auto& android = _adsSettings->deviceSettings.androidSettings;
    Log::Info("Device settings are: " +
              (android.empty() ? std::string("no Android entries") : EnumText(android[0].os)));
}

void DeviceSettingsManager::CheckDevice() {
    if (!_adsSettings) return;
    DeviceSettings& settings = _adsSettings->deviceSettings;
    settings.platform = DeviceType::Android;

    auto* device = world().GetService<services::DeviceInfo>();
    if (!device) {
        Log::Warning("No device information on this platform; only the all-devices ad settings apply");
    } else if (!settings.androidSettings.empty()) {
        const std::string os = device->OperatingSystem();
        // Read once, so all entries are judged by the same values even if the battery level moves
        // meanwhile.
        const Readings readings{device->SystemMemoryMB(), device->GraphicsMemoryMB(), device->BatteryLevel()};
        bool reached = false;
        for (const AndroidDevice& entry : settings.androidSettings) {
            const std::string osName = GetAndroidOSName(entry);
            // The name is empty for Any, and an empty string is found in every text, so without
            // the first test the fallback entry would match each device here.
            if (osName.empty() || os.find(osName) == std::string::npos) continue;
            Line(osName + " Detected");
            currentAndroidDevice = entry;
            // The call stands left of || so that it still runs when an earlier entry has reached a
            // threshold; the other way round, a second matching entry would go unchecked.
            reached = CheckThresholds(osName, entry.deviceHardware, readings) || reached;
        }
        // A version that merely matched, without reaching a threshold, leaves the fallback to decide.
        if (!reached) {
            for (const AndroidDevice& entry : settings.androidSettings) {
                if (entry.os != AndroidOS::Any) continue;
                currentAndroidDevice = entry;
                // EnumText supplies the log name because GetAndroidOSName gives nothing for Any.
                // The result is dropped, as no further fallback follows.
                CheckThresholds(EnumText(entry.os), entry.deviceHardware, readings);
            }
        }
    }

    if (!(AdConstants::isLowEndDevice && AdConstants::limitAds)) ApplyAllAdsSettings();
    ShowReadOnlyProperties();
}

bool DeviceSettingsManager::CheckThresholds(const std::string& osName, const DeviceHardwareSettings& hardware,
                                            const Readings& device) {
    // The three checks are independent, so one device can trigger several treatments, and their
    // flags add up. True means a threshold was reached, even if its treatment has both switches
    // off; that is enough to keep CheckDevice from using the fallback.
    bool reached = false;
    if (device.systemMemoryMB <= hardware.threshold_SystemMemory) {
        Line(osName + " Has low Ram than threshold");
        SetAdsControl(hardware.onLowMemorySettings);
        reached = true;
    }
    if (device.graphicsMemoryMB <= hardware.threshold_GraphicsMemory) {
        Line(osName + " Has low Graphics than threshold");
        SetAdsControl(hardware.onlowGraphicsMemorySettings);
        reached = true;
    }
    // A device that cannot read its battery reports a negative level, which is no low battery.
    if (device.batteryLevel >= 0.0f &&
        device.batteryLevel <= static_cast<float>(hardware.threshold_BatteryLevel) / 100.0f) {
        Line(osName + " Has low Battery than threshold");
        SetAdsControl(hardware.onLowBatterySettings);
        reached = true;
    }
    return reached;
}

void DeviceSettingsManager::SetAdsControl(const DeviceLowMemorySettings& settings) {
    if (!_adsSettings) return;
    // The flags are only raised here, and the copies below test the flags, not the argument. After
    // {true, false} and then {false, true} both are set, so the second call copies the low-end
    // record and then the limited one over it.
    if (settings.lowEndDevice) AdConstants::isLowEndDevice = true;
    if (settings.limitAds) AdConstants::limitAds = true;
    // Limited ads come second so they win when both treatments apply.
    if (AdConstants::isLowEndDevice) {
        Line("Applying Low End Settings");
        CopyIntoFlags(_adsSettings->deviceSettings.lowEndDeviceSettings, true);
    }
    if (AdConstants::limitAds) {
        Line("Applying limit Ads Settings");
        CopyIntoFlags(_adsSettings->deviceSettings.limitadsettings, true);
    }
}

void DeviceSettingsManager::ApplyAllAdsSettings() {
    if (!_adsSettings) return;
    Log::Info("applying all settings");
    CopyIntoFlags(_adsSettings->deviceSettings.allDevicesSettings, false);
    Log::Info("applied all settings");
}

void DeviceSettingsManager::ApplyLowMemorySettings() {
    if (!_adsSettings) return;
    Line("Applying Low Memory Ads Settings");
    LowMemoryAdsSettings = true;
    CopyIntoFlags(_adsSettings->deviceSettings.lowMemorySettings, true);
}

void DeviceSettingsManager::ApplyDeviceModelSettings(const std::string& json) {
    engine::Result<LowEndDevices> list = engine::FromJsonText<LowEndDevices>(json);
    if (!list) {
        Log::Error("Low-end device list does not read, ignored: " + list.error());
        return;
    }
    // Stored before the working copy is checked, so the list is kept even when it comes too early
    // to be applied.
    lowendDevices = std::move(*list);
    if (!_adsSettings) {
        Log::Error("Low-end device list arrived before the device settings were applied; not checked");
        return;
    }
    auto* device = world().GetService<services::DeviceInfo>();
    if (!device) return;

    std::string compared;
    switch (_adsSettings->deviceSettings.platform) {
    case DeviceType::Ios:
        compared = device->OperatingSystem();
        Line("Current Device: " + compared + json);
        break;
    case DeviceType::Android:
        compared = device->Model();
        Line("Current Device: " + compared + json);
        break;
    default:
        return;
    }
    compared = Lower(compared);
    for (const std::string& model : lowendDevices.Devices) {
        // Matches part of the name, ignoring case: "ab12" fits a model "X AB123". An empty entry
        // would fit every device.
        if (compared.find(Lower(model)) == std::string::npos) continue;
        Line(device->Model() + " Falls in low End Devices");
        // Raises the low-end flag only; if ads were limited before, SetAdsControl still puts the
        // limited record on top. One match is enough, so the search ends.
        SetAdsControl(DeviceLowMemorySettings{true, false});
        return;
    }
}

void DeviceSettingsManager::ShowReadOnlyProperties() {
    showProperity = true;
    // These fields are a snapshot; later changes to the switches show up only after the next call.
    lowEndDeviceSettings = AdConstants::isLowEndDevice;
    LimitAdsDeviceSettings = AdConstants::limitAds;
    ShowBanner = AdConstants::showBannerAd;
    ShowNativeBanner = AdConstants::showNativeBannerAd;
    ShowStatic = AdConstants::showStaticAd;
    ShowInterstitial = AdConstants::showInterstitialAd;
    ShowRewarded = AdConstants::showRewardedAd;
    ShowRewardedInterstitial = AdConstants::showRewardedInterstitialAd;
    showAppOpenAd = AdConstants::showApplovinAppOpen;

    std::string summary = "<================ Current Ads Settings ================>";
    auto add = [&summary](const char* label, bool value) { summary += std::string("\n") + label + TrueFalse(value); };
    add("Is Low End: ", AdConstants::isLowEndDevice);
    add("Is Limit Ads: ", AdConstants::limitAds);
    add("Is Low Memory Ads: ", LowMemoryAdsSettings);
    add("Show Banner Ads: ", AdConstants::showBannerAd);
    add("show Native Banner Ad: ", AdConstants::showNativeBannerAd);
    add("Show Static Ad: ", AdConstants::showStaticAd);
    add("Show Interstitial Ad: ", AdConstants::showInterstitialAd);
    add("Show Rewarded Ad: ", AdConstants::showRewardedAd);
    add("Show Rewarded Interstitial Ad: ", AdConstants::showRewardedInterstitialAd);
    add("Show App Open Ad: ", AdConstants::showApplovinAppOpen);
    summary += "\n<================ End ================>";
    Log::Info(summary);
}

std::string DeviceSettingsManager::GetAndroidOSName(const AndroidDevice& device) const {
    const int value = static_cast<int>(device.os);
    // Keeps the index inside the 12 slots of kAndroidNames and gives Any the empty name that
    // CheckDevice skips.
    if (value < 1 || value > 11) return "";
    return kAndroidNames[value];
}

std::string DeviceSettingsManager::GetIOSOSName(const IOSDevice& device) const {
    const int value = static_cast<int>(device.os);
    if (value < 1 || value > 6) return "";
    auto* info = world().GetService<services::DeviceInfo>();
    const std::string os = Lower(info ? info->OperatingSystem() : std::string());
    if (device.os == IOSOS::IOS_15) Log::Info("Device Checking : " + os + " with " + Lower("iPadOS"));
    // IOS_11 = 1 gives 11 and IOS_16 = 6 gives 16. Without device information the system text is
    // empty and the prefix is "IOS ".
    const std::string version = std::to_string(10 + value);
    return (os.find(Lower("iPadOS")) != std::string::npos ? "iPadOS " : "IOS ") + version;
}

}  // namespace adkit
