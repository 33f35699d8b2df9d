/*
 * Checks how device settings are written to JSON and read back, in two forms. The exchange form
 * from AdsSettings::SaveJson spells platforms and versions as names and repeats each entry's
 * battery threshold outside deviceHardware; the editor form from engine::ToJsonText writes numbers
 * and has no outer threshold. DeviceSettingsJson::ReadSettings accepts both, but takes the battery
 * threshold from the outer place, so a round trip through the editor form does not preserve it.
 * The remaining tests cover rejected texts, the low-end model lists and the shipped files.
 */
#include "adkit/device/AdsSettings.h"
#include "adkit/device/DeviceSettingsJson.h"
#include "adkit/device/LowEndDevices.h"

#include "engine/core/Json.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace adkit;

// Sample values spread over the different records, so that a field lost or swapped in a round trip
// shows. The second Android entry and the platform stay at their defaults, which export as "Any"
// and "Android".
DeviceSettings EditorSettings() {
    DeviceSettings s;
    AndroidDevice android;
    android.os = AndroidOS::Android_10;
    android.deviceHardware.threshold_SystemMemory = 3000;
    android.deviceHardware.onLowMemorySettings = {true, false};
    android.deviceHardware.threshold_BatteryLevel = 15;
    android.deviceHardware.onLowBatterySettings = {false, true};
    s.androidSettings = {android, AndroidDevice{}};
    IOSDevice ios;
    ios.os = IOSOS::IOS_14;
    ios.deviceHardware.threshold_GraphicsMemory = 256;
    s.iosSettings = {ios};
    s.allDevicesSettings.AdDelay = 30;
    s.allDevicesSettings.banner = true;
    s.lowEndDeviceSettings.RewardedAd = true;
    s.limitadsettings.firstAppOpenAdSession = 4;
    s.lowMemorySettings.AdmobAppOpenAd = true;
    return s;
}

// Returns the keys in the document's own order, so comparing the result checks the order of
// writing as well as the names.
std::vector<std::string> Keys(const engine::Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

TEST(DeviceSettingsJson, ExportNamesTheVersionsAndWritesTheBatteryThresholdTwice) {
    engine::test::LogCapture log;
    const std::string text = AdsSettings::SaveJson(EditorSettings());
    const auto parsed = engine::ParseJson(text);
    ASSERT_TRUE(parsed);
    const engine::Json& json = *parsed;

    EXPECT_EQ(Keys(json), (std::vector<std::string>{"platform", "androidSettings", "iosSettings", "allDevicesSettings",
                                                    "lowEndDeviceSettings", "limitadsettings", "lowMemorySettings"}));
    EXPECT_EQ(json["platform"], "Android");
    const engine::Json& entry = json["androidSettings"][0];
    EXPECT_EQ(Keys(entry), (std::vector<std::string>{"os", "deviceHardware", "threshold_BatteryLevel"}));
    EXPECT_EQ(entry["os"], "Android_10");
    // The same 15 appears in the entry and inside its hardware block; the outer copy is the one
    // that reading uses.
    EXPECT_EQ(entry["threshold_BatteryLevel"], 15);
    EXPECT_EQ(entry["deviceHardware"]["threshold_BatteryLevel"], 15);
    EXPECT_EQ(
        Keys(entry["deviceHardware"]),
        (std::vector<std::string>{"threshold_SystemMemory", "onLowMemorySettings", "threshold_GraphicsMemory",
                                  "onlowGraphicsMemorySettings", "threshold_BatteryLevel", "onLowBatterySettings"}));
    EXPECT_EQ(json["androidSettings"][1]["os"], "Any");
    EXPECT_EQ(json["iosSettings"][0]["os"], "IOS_14");
    EXPECT_EQ(Keys(json["allDevicesSettings"]),
              (std::vector<std::string>{"AdDelay", "firstAppOpenAdSession", "showAppOpenAfterEveryAd", "banner",
                                        "adaptiveBanner", "native", "staticAd", "interstitialAd", "RewardedAd",
                                        "RewardedInterstitialAd", "ApplovinAppOpenAd", "AdmobAppOpenAd"}));

    // Exporting also logs the text, as one entry with a closing marker.
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "Json String: " + text + "\n ============= Json Ends here ==============");
}

TEST(DeviceSettingsJson, ExportReadsBackIntoTheSameEditorValues) {
    const DeviceSettings original = EditorSettings();
    const auto back = DeviceSettingsJson::ReadSettings(AdsSettings::SaveJson(original), DeviceSettings{});
    ASSERT_TRUE(back) << back.error();
    // Both sides are compared as editor JSON, which covers all serialized fields in one check.
    EXPECT_EQ(engine::ToJsonText(*back), engine::ToJsonText(original));
}

TEST(DeviceSettingsJson, EmptyEntryListsExportAsEmptyArrays) {
    const auto json = engine::ParseJson(AdsSettings::SaveJson(DeviceSettings{}));
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["androidSettings"], engine::Json::array());
    EXPECT_EQ((*json)["iosSettings"], engine::Json::array());
}

TEST(DeviceSettingsJson, EditorFormWritesNumbersAndReadsAsTheExchangeForm) {
    DeviceSettings editor = EditorSettings();
    editor.platform = DeviceType::Ios;
    const std::string text = engine::ToJsonText(editor);
    const auto json = engine::ParseJson(text);
    ASSERT_TRUE(json);
    // In this form Ios is written as 1 and Android_10 as 9, the numbers of the enumeration values.
    EXPECT_EQ((*json)["platform"], 1);
    EXPECT_EQ((*json)["androidSettings"][0]["os"], 9);
    EXPECT_FALSE((*json)["androidSettings"][0].contains("threshold_BatteryLevel"));

    const auto read = DeviceSettingsJson::ReadSettings(text, DeviceSettings{});
    ASSERT_TRUE(read) << read.error();
    const DeviceSettings& back = *read;
    EXPECT_EQ(back.platform, DeviceType::Ios);
    ASSERT_EQ(back.androidSettings.size(), 2u);
    EXPECT_EQ(back.androidSettings[0].os, AndroidOS::Android_10);
    EXPECT_EQ(back.iosSettings[0].os, IOSOS::IOS_14);
    EXPECT_EQ(back.androidSettings[0].deviceHardware.threshold_SystemMemory, 3000);
    // The editor form has no outer threshold, so the exchange form's default takes over.
    EXPECT_EQ(back.androidSettings[0].deviceHardware.threshold_BatteryLevel, 20);
    // The same default reaches iOS entries, whose outer threshold is missing too.
    EXPECT_EQ(back.iosSettings[0].deviceHardware.threshold_BatteryLevel, 20);
}

TEST(DeviceSettingsJson, TheOuterBatteryThresholdWinsAndDefaultsTo20) {
    // An inner 35 without an outer value is ignored and gives 20; an outer 5 beats the inner 35;
    // an outer 0 stays 0, so an explicit zero is not mistaken for a missing value.
    const struct {
        const char* entry;
        int expected;
    } cases[] = {
        {R"({"os": "Android_9_0", "deviceHardware": {"threshold_BatteryLevel": 35}})", 20},
        {R"({"os": "Android_9_0", "deviceHardware": {"threshold_BatteryLevel": 35}, "threshold_BatteryLevel": 5})", 5},
        {R"({"os": "Android_9_0", "threshold_BatteryLevel": 0})", 0},
    };
    for (const auto& c : cases) {
        const auto settings = DeviceSettingsJson::ReadSettings(
            std::string(R"({"platform": "Android", "androidSettings": [)") + c.entry + "]}", DeviceSettings{});
        ASSERT_TRUE(settings) << settings.error();
        EXPECT_EQ(settings->androidSettings[0].deviceHardware.threshold_BatteryLevel, c.expected) << c.entry;
    }
}

TEST(DeviceSettingsJson, NamesAndNumbersOfTheEnumerationsAreAccepted) {
    // The fragments carry their own quotes, so a case decides whether the reader meets a name, a
    // number or a number inside a string. For Android versions, 8 is Android_9_0 and 11 is
    // Android_12.
    const struct {
        const char* platform;
        const char* os;
        DeviceType expectedPlatform;
        AndroidOS expectedOs;
    } cases[] = {
        {R"("Android")", R"("Android_12")", DeviceType::Android, AndroidOS::Android_12},
        {R"("Ios")", R"("Any")", DeviceType::Ios, AndroidOS::Any},
        {"1", "8", DeviceType::Ios, AndroidOS::Android_9_0},
        {R"("0")", R"("11")", DeviceType::Android, AndroidOS::Android_12},
    };
    for (const auto& c : cases) {
        const std::string text =
            std::string(R"({"platform": )") + c.platform + R"(, "androidSettings": [{"os": )" + c.os + "}]}";
        const auto settings = DeviceSettingsJson::ReadSettings(text, DeviceSettings{});
        ASSERT_TRUE(settings) << text;
        EXPECT_EQ(settings->platform, c.expectedPlatform) << text;
        EXPECT_EQ(settings->androidSettings[0].os, c.expectedOs) << text;
    }
}

TEST(DeviceSettingsJson, TextsThatDoNotReadNameWhatFailed) {
    // Covers a text cut short, a root that is not an object, unknown names, a name in the wrong
    // case, numbers outside the enumeration and values of the wrong type. 12 is the first Android
    // number past Android_12, which is 11. List positions in the path count from 0, so
    // androidSettings[1] is the second entry.
    const struct {
        const char* text;
        const char* path;
    } cases[] = {
        {R"({"platform": "Android", )", "line 1"},
        {R"([1, 2])", "document"},
        {R"({"platform": "Windows"})", "platform"},
        {R"({"platform": 7})", "platform"},
        {R"({"platform": "android"})", "platform"},
        {R"({"platform": "Android", "androidSettings": [{"os": "Any"}, {"os": "Android_13"}]})",
         "androidSettings[1].os"},
        {R"({"platform": "Android", "androidSettings": [{"os": 12}]})", "androidSettings[0].os"},
        {R"({"platform": "Android", "androidSettings": [{"os": true}]})", "androidSettings[0].os"},
        {R"({"platform": "Android", "iosSettings": [{"os": "IOS_17"}]})", "iosSettings[0].os"},
        {R"({"platform": "Android", "androidSettings": [{"os": "Any", "deviceHardware": {"threshold_SystemMemory": "2GB"}}]})",
         "androidSettings[0].deviceHardware.threshold_SystemMemory"},
    };
    for (const auto& c : cases) {
        const auto read = DeviceSettingsJson::ReadSettings(c.text, EditorSettings());
        ASSERT_FALSE(read) << c.text;
        // Looks for the path anywhere in the error, which leaves the rest of the wording free to
        // change.
        EXPECT_NE(read.error().find(c.path), std::string::npos) << c.text << " -> " << read.error();
    }
}

TEST(DeviceSettingsJson, LowEndListsReadEachOther) {
    LowEndDevicesRoot root;
    root.Devices = {"Vivo 2007", "OPPO CPH1853", "Generic L2"};
    LowEndDevices empty;
    // A new LowEndDevices already holds two models, so it is emptied here; the three expected
    // names can then come from the text alone.
    empty.Devices.clear();
    const auto list = engine::FromJsonText(engine::ToJsonText(root), empty);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Devices, root.Devices);
    // The way back: the list's text is read as the root type, so both types have to use the same
    // key for the models.
    const auto back = engine::FromJsonText<LowEndDevicesRoot>(engine::ToJsonText(*list));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Devices, root.Devices);
    EXPECT_EQ(LowEndDevices{}.Devices, (std::vector<std::string>{"Vivo 2007", "OPPO CPH1853"}));
}

TEST(DeviceSettingsJson, ShippedSettingsRead) {
    const auto tmpl =
        AdsSettings::LoadTemplate(AdsSettings::DefaultSettingsFile(), AdsSettings::DefaultLowEndDevicesFile());
    ASSERT_TRUE(tmpl) << tmpl.error();
    // A successful result holds a pointer, so success and a non-null template are checked
    // separately.
    ASSERT_NE(*tmpl, nullptr);

    const auto missing =
        AdsSettings::LoadTemplate("/nonexistent/device_settings.json", AdsSettings::DefaultLowEndDevicesFile());
    ASSERT_FALSE(missing);
    // The error has to name the file that could not be read.
    EXPECT_NE(missing.error().find("/nonexistent/device_settings.json"), std::string::npos) << missing.error();
}

}  // namespace
