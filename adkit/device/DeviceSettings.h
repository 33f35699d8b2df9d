/*
 * Defines the editor form of the device-settings document as plain records and the enumerations
 * they use. A document holds hardware thresholds per OS version, the treatments a reached
 * threshold switches on, and four sets of ad switches. Each record lists its members in a Fields
 * template, which hands a visitor key and reference, so the keys there are the JSON keys. The
 * EnumNames tables at the end give the enumerations their text for the exchange form, while Fields
 * passes them on as numbers.
 */
#pragma once
#include "engine/core/JsonTypes.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace adkit {

enum class DeviceType { Android = 0, Ios = 1 };

// The numbers are written into the editor JSON and index the name table in
// DeviceSettingsManager.cpp, so existing values must stay put and a new version goes at the end.
// They are not the OS version: 10 means Android_11.
enum class AndroidOS {
    Any = 0,
    Android_5_0 = 1,
    Android_5_1 = 2,
    Android_6_0 = 3,
    Android_7_0 = 4,
    Android_7_1 = 5,
    Android_8_0 = 6,
    Android_8_1 = 7,
    Android_9_0 = 8,
    Android_10 = 9,
    Android_11 = 10,
    Android_12 = 11,
};

// GetIOSOSName adds 10 to the value to get the version, as in IOS_14 = 4 giving 14, so the values
// have to stay consecutive.
enum class IOSOS { Any = 0, IOS_11 = 1, IOS_12 = 2, IOS_13 = 3, IOS_14 = 4, IOS_15 = 5, IOS_16 = 6 };

namespace detail {
// The editor form keeps enumerations as their numbers, whatever names the exchange form uses.
template <class V, class E>
void EnumAsNumber(V& visitor, std::string_view key, E& value) {
    // The visitor gets a reference to a local integer, and the cast back stores what a reading
    // visitor put there. The range is not checked here; a number outside the enumeration would be
    // kept as it is.
    auto number = static_cast<std::underlying_type_t<E>>(value);
    visitor(key, number);
    value = static_cast<E>(number);
}
}  // namespace detail

// The pair of treatments a reached threshold switches on.
struct DeviceLowMemorySettings {
    // True raises the matching flag in AdConstants; false leaves that flag as it is and does not
    // lower it.
    bool lowEndDevice = false;
    bool limitAds = false;

    template <class V>
    void Fields(V& v) {
        v("lowEndDevice", lowEndDevice);
        v("limitAds", limitAds);
    }
};

// Thresholds are inclusive: a device at the threshold counts as low.
struct DeviceHardwareSettings {
    // With 2048, a device with 2048 MB is low and one with 2049 MB is not.
    int32_t threshold_SystemMemory = 2048;  // MB
    DeviceLowMemorySettings onLowMemorySettings;
    int32_t threshold_GraphicsMemory = 512;  // MB
    DeviceLowMemorySettings onlowGraphicsMemorySettings;
    // Divided by 100 before it is compared with the reported level, so 20 covers levels up to 0.2,
    // and 0 covers only an empty battery.
    int32_t threshold_BatteryLevel = 0;  // percent
    DeviceLowMemorySettings onLowBatterySettings;

    template <class V>
    void Fields(V& v) {
        v("threshold_SystemMemory", threshold_SystemMemory);
        v("onLowMemorySettings", onLowMemorySettings);
        v("threshold_GraphicsMemory", threshold_GraphicsMemory);
        // The spelling is part of the JSON key, so renaming it would break documents that use it.
        v("onlowGraphicsMemorySettings", onlowGraphicsMemorySettings);
        v("threshold_BatteryLevel", threshold_BatteryLevel);
        v("onLowBatterySettings", onLowBatterySettings);
    }
};

struct AndroidDevice {
    AndroidOS os = AndroidOS::Any;  // Any: the fallback entry
    DeviceHardwareSettings deviceHardware;

    template <class V>
    void Fields(V& v) {
        detail::EnumAsNumber(v, "os", os);
        v("deviceHardware", deviceHardware);
    }
};

struct IOSDevice {
    IOSOS os = IOSOS::Any;
    DeviceHardwareSettings deviceHardware;

    template <class V>
    void Fields(V& v) {
        detail::EnumAsNumber(v, "os", os);
        v("deviceHardware", deviceHardware);
    }
};

// One set of ad switches; the device check copies a whole record into AdConstants.
struct AdsControl {
    int32_t AdDelay = 0;
    int32_t firstAppOpenAdSession = 0;
    bool showAppOpenAfterEveryAd = false;
    bool banner = false;
    bool adaptiveBanner = false;
    bool native = false;
    bool staticAd = false;
    bool interstitialAd = false;
    bool RewardedAd = false;
    bool RewardedInterstitialAd = false;
    bool ApplovinAppOpenAd = false;
    bool AdmobAppOpenAd = false;

    template <class V>
    void Fields(V& v) {
        v("AdDelay", AdDelay);
        v("firstAppOpenAdSession", firstAppOpenAdSession);
        v("showAppOpenAfterEveryAd", showAppOpenAfterEveryAd);
        v("banner", banner);
        v("adaptiveBanner", adaptiveBanner);
        v("native", native);
        v("staticAd", staticAd);
        v("interstitialAd", interstitialAd);
        v("RewardedAd", RewardedAd);
        v("RewardedInterstitialAd", RewardedInterstitialAd);
        v("ApplovinAppOpenAd", ApplovinAppOpenAd);
        v("AdmobAppOpenAd", AdmobAppOpenAd);
    }
};

// The editor form of the device-settings document, as the designer fills it in. Its JSON
// writes the platform and every OS version as numbers; DeviceSettingsJson is the named form.
struct DeviceSettings {
    DeviceType platform = DeviceType::Android;
    std::vector<AndroidDevice> androidSettings;  // checked in this order
    std::vector<IOSDevice> iosSettings;
    AdsControl allDevicesSettings;
    AdsControl lowEndDeviceSettings;
    AdsControl limitadsettings;
    AdsControl lowMemorySettings;

    template <class V>
    void Fields(V& v) {
        detail::EnumAsNumber(v, "platform", platform);
        v("androidSettings", androidSettings);
        v("iosSettings", iosSettings);
        v("allDevicesSettings", allDevicesSettings);
        v("lowEndDeviceSettings", lowEndDeviceSettings);
        v("limitadsettings", limitadsettings);
        v("lowMemorySettings", lowMemorySettings);
    }
};

}  // namespace adkit

template <>
struct engine::EnumNames<adkit::DeviceType> {
    static constexpr std::array<std::pair<adkit::DeviceType, std::string_view>, 2> values{{
        {adkit::DeviceType::Android, "Android"},
        {adkit::DeviceType::Ios, "Ios"},
    }};
};

template <>
struct engine::EnumNames<adkit::AndroidOS> {
    using E = adkit::AndroidOS;
    // The array size is written out, so a new row needs a higher count; a higher count without a
    // row leaves a value-initialised {Any, ""} pair. ParseEnumText accepts a number only if its
    // value has a name.
    static constexpr std::array<std::pair<E, std::string_view>, 12> values{{
        {E::Any, "Any"},
        {E::Android_5_0, "Android_5_0"},
        {E::Android_5_1, "Android_5_1"},
        {E::Android_6_0, "Android_6_0"},
        {E::Android_7_0, "Android_7_0"},
        {E::Android_7_1, "Android_7_1"},
        {E::Android_8_0, "Android_8_0"},
        {E::Android_8_1, "Android_8_1"},
        {E::Android_9_0, "Android_9_0"},
        {E::Android_10, "Android_10"},
        {E::Android_11, "Android_11"},
        {E::Android_12, "Android_12"},
    }};
};

template <>
struct engine::EnumNames<adkit::IOSOS> {
    using E = adkit::IOSOS;
    static constexpr std::array<std::pair<E, std::string_view>, 7> values{{
        {E::Any, "Any"},
        {E::IOS_11, "IOS_11"},
        {E::IOS_12, "IOS_12"},
        {E::IOS_13, "IOS_13"},
        {E::IOS_14, "IOS_14"},
        {E::IOS_15, "IOS_15"},
        {E::IOS_16, "IOS_16"},
    }};
};
