/*
 * Checks how DeviceSettingsManager turns device data and a settings document into the shared
 * switches in AdConstants. A fake device supplies OS text, memory, graphics memory, battery and
 * model; ApplyDeviceSettings checks the entries for the running version, turns to the Any entries
 * if none of those reached a threshold, and then copies the chosen records into the switches.
 * Because those switches are static and the log belongs to the fixture, tables with several cases
 * call NextCase between them. Decisions are observed through the switches and through exact log
 * lines.
 */
#include "adkit/device/DeviceSettingsManager.h"

#include "adkit/ads/AdConstants.h"
#include "adkit/device/DeviceSettingsJson.h"
#include "engine/core/Json.h"
#include "ServiceFakes.h"
#include "LogCapture.h"
#include "WorldFixture.h"

#include <algorithm>

namespace {

using namespace adkit;
using engine::test::LogCapture;
using testing_support::FakeDevice;

// Lets a case name just the thresholds it is about; the others stay 0 with default switches.
AndroidDevice Entry(AndroidOS os, int memoryMB, DeviceLowMemorySettings onMemory = {}, int graphicsMB = 0,
                    DeviceLowMemorySettings onGraphics = {}, int batteryPercent = 0,
                    DeviceLowMemorySettings onBattery = {}) {
    AndroidDevice entry;
    entry.os = os;
    // Filled by position: each threshold is followed by its own treatment, for memory, graphics
    // memory and battery in turn. Reordering the struct's fields could still compile and would
    // quietly mix the thresholds up.
    entry.deviceHardware = {memoryMB, onMemory, graphicsMB, onGraphics, batteryPercent, onBattery};
    return entry;
}

// Four records that can be told apart by their delay and their switches.
DeviceSettings Settings(std::vector<AndroidDevice> entries) {
    DeviceSettings s;
    s.androidSettings = std::move(entries);
    // These records are filled by position as well. The leading number is the ad delay, so 11, 22,
    // 33 or 44 in AdConstants::adDelay tells which record was copied last.
    s.allDevicesSettings = {11, 0, false, true, true, true, true, true, true, true, true, true};
    s.lowEndDeviceSettings = {22, 0, false, true, false, false, false, true, true, false, false, false};
    s.limitadsettings = {33, 0, false, false, true, false, false, false, true, false, false, true};
    s.lowMemorySettings = {44, 0, false, false, false, false, false, false, false, false, false, false};
    return s;
}

// The first flag marks the device as low end, the second limits its ads.
constexpr DeviceLowMemorySettings kLowEnd{true, false};
constexpr DeviceLowMemorySettings kLimit{false, true};
constexpr DeviceLowMemorySettings kBoth{true, true};

class DeviceSettingsManagerTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the fake device is installed into the world it
        // creates.
        WorldFixture::SetUp();
        device = &testing_support::Install<services::DeviceInfo, FakeDevice>(*world);
    }
    // A fresh world and device for the next case of a table; the switches start over with it.
    void NextCase() {
        // Drops the old world before the new one is made; assigning directly would construct the
        // second while the first still existed.
        world.reset();
        world = std::make_unique<engine::World>(1);
        device = &testing_support::Install<services::DeviceInfo, FakeDevice>(*world);
        // The log outlives the world, so lines of the previous case would otherwise satisfy Logged
        // and IndexOf.
        log.entries.clear();
    }

    // The manager on the controller's object, reading the settings in their exchange form so the
    // battery thresholds are the ones given.
    DeviceSettingsManager& Manager(const DeviceSettings& settings) {
        auto& manager = Object("AdController").AddComponent<DeviceSettingsManager>();
        manager._adsSettingsPrefab = AdsSettings::MakeTemplate(settings, {});
        manager.deviceSettingsJson = engine::ToJsonText(DeviceSettingsJson::FromEditor(settings));
        return manager;
    }

    DeviceSettingsManager& Apply(const DeviceSettings& settings) {
        DeviceSettingsManager& manager = Manager(settings);
        manager.ApplyDeviceSettings();
        return manager;
    }

    // Compares whole lines, so a changed character in a message counts as a missing line.
    bool Logged(const std::string& text) const {
        return std::any_of(log.entries.begin(), log.entries.end(), [&](const auto& e) { return e.text == text; });
    }
    // Position of a line in the log, or -1.
    int IndexOf(const std::string& text) const {
        // Finds the first occurrence. Comparing two positions says something about order only if
        // the earlier line is known to exist, as -1 is below any real position.
        for (size_t i = 0; i < log.entries.size(); ++i)
            if (log.entries[i].text == text) return static_cast<int>(i);
        return -1;
    }

    FakeDevice* device = nullptr;
    LogCapture log;
};

TEST_F(DeviceSettingsManagerTest, AMatchingVersionThatReachesAThresholdSkipsTheFallback) {
    device->os = "Android OS 9.0 / API-28 (PPR1.180610.011)";
    device->systemMemoryMB = 2048;
    // 2048 MB is under both 3000 and 9000, so the Any entry would have fired too had it been
    // checked; its missing line shows that it was skipped.
    Apply(Settings({Entry(AndroidOS::Android_9_0, 3000, kBoth), Entry(AndroidOS::Any, 9000, kLimit)}));

    EXPECT_TRUE(Logged("========== Android OS 9.0 Detected ============="));
    EXPECT_TRUE(Logged("========== Android OS 9.0 Has low Ram than threshold ============="));
    EXPECT_FALSE(Logged("========== Any Has low Ram than threshold ============="));
    EXPECT_TRUE(AdConstants::isLowEndDevice);
    EXPECT_TRUE(AdConstants::limitAds);
}

TEST_F(DeviceSettingsManagerTest, AVersionThatOnlyMatchedLeavesTheDecisionToTheAnyEntries) {
    device->os = "Android OS 9.0 / API-28 (PPR1.180610.011)";
    device->systemMemoryMB = 4096;
    device->graphicsMemoryMB = 1024;
    device->battery = 0.9f;
    // The version entry fires nothing: 4096 is above 3000, 1024 above 512 and 90 percent above 10.
    // Of the Any entries, the first fires on memory (4096 under 8192) and the second on graphics
    // alone (1024 under 2048), so the two flags come from different entries and add up.
    DeviceSettingsManager& manager = Apply(Settings({
        Entry(AndroidOS::Android_9_0, 3000, kBoth, 512, kBoth, 10, kBoth),
        Entry(AndroidOS::Any, 8192, kLowEnd),
        Entry(AndroidOS::Any, 1024, kLimit, 2048, kLimit),
    }));

    EXPECT_TRUE(Logged("========== Android OS 9.0 Detected ============="));
    EXPECT_FALSE(Logged("========== Android OS 9.0 Has low Ram than threshold ============="));
    EXPECT_FALSE(Logged("========== Any Detected ============="));
    EXPECT_TRUE(Logged("========== Any Has low Ram than threshold ============="));
    EXPECT_TRUE(Logged("========== Any Has low Graphics than threshold ============="));
    EXPECT_TRUE(AdConstants::isLowEndDevice) << "first Any entry, by memory";
    EXPECT_TRUE(AdConstants::limitAds) << "second Any entry, by graphics memory";
    EXPECT_EQ(manager.currentDevice().deviceHardware.threshold_SystemMemory, 1024) << "the last entry checked";
}

TEST_F(DeviceSettingsManagerTest, NoMatchAndNoAnyEntryGetsTheAllDevicesRecordOnly) {
    device->os = "Android OS 8.1.0 / API-27";
    device->systemMemoryMB = 1024;
    // The memory is under the threshold, but the entry belongs to another version and so must not
    // count.
    Apply(Settings({Entry(AndroidOS::Android_9_0, 3000, kBoth)}));
    EXPECT_FALSE(AdConstants::isLowEndDevice);
    EXPECT_TRUE(Logged("applying all settings"));
    EXPECT_EQ(AdConstants::adDelay, 11);
}

TEST_F(DeviceSettingsManagerTest, VersionNamesMatchAsWrittenInTheOsText) {
    const struct {
        const char* os;
        AndroidOS detected;  // Any: none
    } cases[] = {
        {"Android OS 10 / API-29 (QP1A.190711.020)", AndroidOS::Android_10},
        {"Android OS 11 / API-30 (RP1A.200720.012)", AndroidOS::Android_11},
        {"Android OS 12 / API-31", AndroidOS::Android_12},
        {"android os 11 / API-30", AndroidOS::Any},  // the test is case-sensitive
        {"iOS 16.1", AndroidOS::Any},
    };
    const AndroidOS versions[] = {AndroidOS::Android_10, AndroidOS::Android_11, AndroidOS::Android_12};
    for (const auto& c : cases) {
        NextCase();
        device->os = c.os;
        std::vector<AndroidDevice> entries;
        // One entry per version with its memory threshold at 0, since this test is about detection
        // alone.
        for (AndroidOS v : versions) entries.push_back(Entry(v, 0));
        DeviceSettingsManager& manager = Apply(Settings(entries));
        for (AndroidOS v : versions) {
            const std::string line = "========== " + manager.GetAndroidOSName(Entry(v, 0)) + " Detected =============";
            // Checks the absent lines along with the present one. For a case marked Any the
            // comparison is false for all three versions, so none of them may be logged.
            EXPECT_EQ(Logged(line), v == c.detected) << c.os << ": " << line;
        }
    }
}

TEST_F(DeviceSettingsManagerTest, LowEndAloneIsOverwrittenByAllDevicesExceptTwoSwitches) {
    device->systemMemoryMB = 1024;
    Apply(Settings({Entry(AndroidOS::Any, 2048, kLowEnd)}));

    const int lowEnd = IndexOf("========== Applying Low End Settings =============");
    const int all = IndexOf("applying all settings");
    // Without this guard a missing low-end line, at -1, would let the order check below pass.
    ASSERT_GE(lowEnd, 0);
    EXPECT_GT(all, lowEnd);
    EXPECT_TRUE(AdConstants::isLowEndDevice);
    EXPECT_FALSE(AdConstants::limitAds);
    // The low-end record had set the delay to 22 and native ads off; the all-devices record,
    // copied afterwards, makes them 11 and on.
    EXPECT_EQ(AdConstants::adDelay, 11);
    EXPECT_TRUE(AdConstants::showNativeBannerAd);
    EXPECT_TRUE(AdConstants::showApplovinAppOpen);
    // The all-devices record leaves these two as the low-end record set them.
    EXPECT_FALSE(AdConstants::showAdaptiveBannerAd);
    EXPECT_FALSE(AdConstants::showAdmobAppOpen);
}

TEST_F(DeviceSettingsManagerTest, BothTreatmentsApplyLowEndThenLimitedAndSkipAllDevices) {
    device->systemMemoryMB = 1024;
    device->graphicsMemoryMB = 256;
    // Memory of 1024 under 2048 asks for low end, and graphics memory of 256 under 512 asks for
    // limited ads, so one entry brings on both treatments.
    Apply(Settings({Entry(AndroidOS::Any, 2048, kLowEnd, 512, kLimit)}));

    const int firstLimit = IndexOf("========== Applying limit Ads Settings =============");
    EXPECT_GT(firstLimit, IndexOf("========== Applying Low End Settings ============="));
    EXPECT_FALSE(Logged("applying all settings"));
    // The limited-ads record wins.
    EXPECT_EQ(AdConstants::adDelay, 33);
    EXPECT_FALSE(AdConstants::showBannerAd);
    EXPECT_TRUE(AdConstants::showAdaptiveBannerAd);
    // The low-end record has this switch on, so false shows that the limited-ads record was copied
    // over it.
    EXPECT_FALSE(AdConstants::showInterstitialAd);
    EXPECT_TRUE(AdConstants::showAdmobAppOpen);
}

TEST_F(DeviceSettingsManagerTest, BatteryAtOrBelowThePercentageCounts) {
    // The device reports a fraction and the entry a percentage: 0.15 is 15 percent and low against
    // 20, 0.2 is exactly 20 and still low, 0.25 is not. A level of -1 does not count as low
    // although it is numerically smaller.
    const struct {
        float battery;
        bool low;
    } cases[] = {{0.15f, true}, {0.2f, true}, {0.25f, false}, {-1.0f, false}};
    for (const auto& c : cases) {
        NextCase();
        device->battery = c.battery;
        Apply(Settings({Entry(AndroidOS::Any, 0, {}, 0, {}, 20, kBoth)}));
        EXPECT_EQ(Logged("========== Any Has low Battery than threshold ============="), c.low) << c.battery;
        EXPECT_EQ(AdConstants::limitAds, c.low) << c.battery;
    }
}

TEST_F(DeviceSettingsManagerTest, SummaryListsTheSwitches) {
    device->systemMemoryMB = 1024;
    DeviceSettingsManager& manager = Apply(Settings({Entry(AndroidOS::Any, 2048, kBoth)}));
    // The summary must be the last entry logged. Its switches come from the limited-ads record,
    // where rewarded ads are on. The app-open line reads False even though that record turns
    // showAdmobAppOpen on, so it does not reflect that switch.
    EXPECT_EQ(log.entries.back().text,
              "<================ Current Ads Settings ================>\n"
              "Is Low End: True\n"
              "Is Limit Ads: True\n"
              "Is Low Memory Ads: False\n"
              "Show Banner Ads: False\n"
              "show Native Banner Ad: False\n"
              "Show Static Ad: False\n"
              "Show Interstitial Ad: False\n"
              "Show Rewarded Ad: True\n"
              "Show Rewarded Interstitial Ad: False\n"
              "Show App Open Ad: False\n"
              "<================ End ================>");
    EXPECT_TRUE(manager.propertiesShown());
    // The manager's own fields mirror the switches, so they have to agree with the summary.
    EXPECT_TRUE(manager.lowEndDeviceSettings);
    EXPECT_TRUE(manager.ShowRewarded);
    EXPECT_FALSE(manager.ShowBanner);
}

TEST_F(DeviceSettingsManagerTest, ADocumentThatDoesNotReadChangesNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "parse error"},
        {R"({"platform": "Windows", "androidSettings": []})", "platform"},
        {R"({"platform": "Android", "androidSettings": [{"os": "Android_13"}]})", "androidSettings[0].os"},
    };
    for (const auto& [text, named] : cases) {
        NextCase();
        // 512 MB is under the entry's 2048, so both flags would be set if the device check ran in
        // spite of the unreadable text.
        device->systemMemoryMB = 512;
        DeviceSettingsManager& manager = Manager(Settings({Entry(AndroidOS::Any, 2048, kBoth)}));
        manager.deviceSettingsJson = text;
        manager.ApplyDeviceSettings();

        EXPECT_EQ(log.Count(engine::LogKind::Error), 1) << text;
        EXPECT_NE(log.entries.front().text.find(named), std::string::npos) << log.entries.front().text;
        EXPECT_EQ(log.entries.size(), 1u) << "no device check, no summary: " << text;
        EXPECT_FALSE(AdConstants::isLowEndDevice) << text;
        EXPECT_FALSE(AdConstants::limitAds) << text;
        // 30 is the delay before any record is applied; it matches none of the four records'
        // values.
        EXPECT_EQ(AdConstants::adDelay, 30) << text;
        EXPECT_TRUE(AdConstants::showBannerAd) << text;
    }
}

TEST_F(DeviceSettingsManagerTest, AnEmptyTextFallsBackToTheTemplatesEditorValues) {
    device->os = "Android OS 10 / API-29";
    device->systemMemoryMB = 1024;
    // 18 percent is above the entry's threshold of 5 but under the default of 20, so the battery
    // check fires only because the 5 is lost on the way through the editor form.
    device->battery = 0.18f;
    DeviceSettings settings = Settings({Entry(AndroidOS::Android_10, 2048, kLowEnd, 0, {}, 5, kLimit)});
    auto& manager = Object("AdController").AddComponent<DeviceSettingsManager>();
    manager._adsSettingsPrefab = AdsSettings::MakeTemplate(settings, {});
    manager.ApplyDeviceSettings();

    // The manager stores the text it generated in its own field, where the form can be inspected.
    const auto written = engine::ParseJson(manager.deviceSettingsJson);
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)["androidSettings"][0]["os"], 9) << "the editor form, numbers for names";
    EXPECT_TRUE(Logged("========== Android OS 10 Detected ============="));
    EXPECT_TRUE(AdConstants::isLowEndDevice);
    // Read back in the exchange form, the entry's battery threshold is that form's 20 percent.
    EXPECT_TRUE(Logged("========== Android OS 10 Has low Battery than threshold ============="));
    EXPECT_TRUE(AdConstants::limitAds);
    ASSERT_TRUE(manager._adsSettings);
    // The manager's own settings instance hangs below its object in the hierarchy.
    EXPECT_EQ(manager._adsSettings->gameObject().parentObject(), &manager.gameObject());
}

TEST_F(DeviceSettingsManagerTest, WithoutDeviceInformationOnlyAllDevicesApplies) {
    world.reset();
    // The new world gets no fake installed, so no device information can be found. The device
    // pointer is left alone here, because it refers to the fake installed in the world just
    // dropped.
    world = std::make_unique<engine::World>(1);
    log.entries.clear();
    Apply(Settings({Entry(AndroidOS::Any, 2048, kBoth)}));
    EXPECT_FALSE(AdConstants::isLowEndDevice);
    EXPECT_EQ(AdConstants::adDelay, 11);
    // The missing information is reported once as a warning, and the all-devices record is applied
    // all the same.
    EXPECT_EQ(log.Count(engine::LogKind::Warning), 1);
}

TEST_F(DeviceSettingsManagerTest, ListedModelsMakeTheDeviceLowEndIgnoringCase) {
    // A listed name counts when it appears anywhere in the device's model, whatever the case:
    // "OPPO CPH1853 (2018)" matches, "OPPO CPH1854" does not. The log line shows the device's own
    // spelling rather than the list's.
    const struct {
        const char* model;
        bool lowEnd;
        const char* matched;
    } cases[] = {
        {"oppo cph1853", true, "oppo cph1853"},
        {"OPPO CPH1853 (2018)", true, "OPPO CPH1853 (2018)"},
        {"VIVO 2007", true, "VIVO 2007"},
        {"OPPO CPH1854", false, ""},
    };
    for (const auto& c : cases) {
        NextCase();
        device->model = c.model;
        DeviceSettingsManager& manager = Apply(Settings({}));
        // Apply has already changed the switches and written to the log, so both are cleared to
        // leave the effect of the model check alone.
        AdConstants::ResetToInitialValues();
        log.entries.clear();
        manager.ApplyDeviceModelSettings(R"({"Devices": ["Vivo 2007", "OPPO CPH1853"]})");
        EXPECT_EQ(AdConstants::isLowEndDevice, c.lowEnd) << c.model;
        EXPECT_FALSE(AdConstants::limitAds) << c.model;
        EXPECT_EQ(Logged(std::string("========== ") + c.matched + " Falls in low End Devices ============="), c.lowEnd)
            << c.model;
        // The list read from the text is kept whether or not the model matched.
        EXPECT_EQ(manager.lowEndDeviceList().Devices.size(), 2u);
    }
}

TEST_F(DeviceSettingsManagerTest, IosNamesPickTheTabletSpelling) {
    auto& manager = Object().AddComponent<DeviceSettingsManager>();
    IOSDevice entry;
    // The entry picks the version number and the device's OS text picks the spelling: version 15
    // on "iPadOS 15.1" gives "iPadOS 15", while version 14 on "iOS 14.4" gives "IOS 14". Any gives
    // an empty name.
    const struct {
        const char* os;
        IOSOS version;
        const char* name;
    } cases[] = {
        {"iOS 14.4", IOSOS::IOS_14, "IOS 14"},
        {"iPadOS 15.1", IOSOS::IOS_15, "iPadOS 15"},
        {"IPADOS 16.0", IOSOS::IOS_16, "iPadOS 16"},
        {"iOS 16.0", IOSOS::Any, ""},
    };
    for (const auto& c : cases) {
        device->os = c.os;
        entry.os = c.version;
        EXPECT_EQ(manager.GetIOSOSName(entry), c.name) << c.os;
    }
    // The OS text is lowered before the comparison, which is why "IPADOS" is recognised too.
    EXPECT_TRUE(Logged("Device Checking : ipados 15.1 with ipados"));
}

TEST_F(DeviceSettingsManagerTest, LowMemoryModeCopiesItsWholeRecord) {
    DeviceSettingsManager& manager = Apply(Settings({}));
    manager.ApplyLowMemorySettings();
    EXPECT_TRUE(manager.LowMemoryAdsSettings);
    // The rewarded switch below was on after the all-devices record, so its false comes from this
    // call.
    EXPECT_EQ(AdConstants::adDelay, 44);
    EXPECT_FALSE(AdConstants::showAdaptiveBannerAd);
    EXPECT_FALSE(AdConstants::showRewardedAd);
    EXPECT_TRUE(Logged("========== Applying Low Memory Ads Settings ============="));
}

// The shipped document, on the two sandbox profiles a headless run uses.
TEST_F(DeviceSettingsManagerTest, ShippedSettingsOnLowAndHighEndDevices) {
    // The second device runs a version the reader has no name for, so its low-end result has to
    // come from an Any entry.
    const struct {
        const char* os;
        int memoryMB;
        int graphicsMB;
        bool lowEnd;
    } cases[] = {
        {"Android OS 8.1.0 / API-27 (OPM1.171019.026)", 2048, 512, true},
        {"Android OS 13 / API-33 (TP1A.220624.014)", 1024, 256, true},
        {"Android OS 12 / API-31 (SP1A.210812.016)", 8192, 2048, false},
    };
    for (const auto& c : cases) {
        NextCase();
        device->os = c.os;
        device->systemMemoryMB = c.memoryMB;
        device->graphicsMemoryMB = c.graphicsMB;
        auto& manager = Object("AdController").AddComponent<DeviceSettingsManager>();
        auto shipped =
            AdsSettings::LoadTemplate(AdsSettings::DefaultSettingsFile(), AdsSettings::DefaultLowEndDevicesFile());
        ASSERT_TRUE(shipped) << shipped.error();
        manager._adsSettingsPrefab = *shipped;
        manager.ApplyDeviceSettings();
        EXPECT_EQ(AdConstants::isLowEndDevice, c.lowEnd) << c.os;
        // Position 0 means the last entry starts with the summary heading, so the run got to its
        // end.
        EXPECT_EQ(log.entries.back().text.find("<================ Current Ads Settings ================>"), 0u);
        EXPECT_EQ(log.Count(engine::LogKind::Error), 0);
    }
}

}  // namespace
