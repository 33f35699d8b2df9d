/*
 * Runs the analytics hub in a sandboxed world and checks its start-up, its remote settings and its
 * revenue reports. Started() builds the hub and passes analytics start-up, Fetch() brings remote
 * values into remote_Data, and Paid() reports one impression. Small amounts gather as decimal text
 * in the preferences, under "tROAS" plus the format, until they reach one hundredth and go out as
 * one event. `config` has to be scripted before the hub is made, because the sandbox is installed
 * then; later changes go to the running service's script().
 */
#include "KitFixture.h"
#include "engine/core/Preferences.h"

#include <locale>

namespace {

using adkit::AdController;
using adkit::KeshAnalysisManager;
using services::Outcome;

class Hub : public kit_test::KitFixture {
protected:
    // Through the first frame and the analytics start-up.
    KeshAnalysisManager& Started() {
        MakeHub();
        RunFor(0.6);
        return *hub;
    }
    // A sandbox fetch ends about one second after the call, so 1.1 s sees it through. The
    // pending-fetch test below depends on the same timing.
    void Fetch() {
        hub->FetchFireBase();
        RunFor(1.1);
    }
    std::string Stored(const std::string& format = "OPEN_AD") {
        return world->prefs().GetString("tROAS" + format, "<none>");
    }
    // Amounts are in millionths of the currency unit: 4000 stands for 0.004. The response and the
    // value are locals passed by pointer, so the hub has to read them before the call returns.
    void Paid(int64_t micros, const std::string& format = "OPEN_AD") {
        const services::ResponseInfo response{"Sandbox Adapter", "Sandbox (default)"};
        const services::AdValue value{"USD", micros, services::AdValuePrecision::Estimated};
        hub->PaidAdAnalytics(format, &response, &value);
    }
};

TEST_F(Hub, AnalyticsStartUpGrantsConsentSwitchesCrashReportsOnAndAlwaysRaisesItsEvent) {
    struct Case {
        services::DependencyStatus status;
        bool sendAnalyticsAfter;  // the switch starts false here, to see who sets it
        int errors;
    };
    for (const Case c : {Case{services::DependencyStatus::Available, true, 0},
                         Case{services::DependencyStatus::UnavailableMissing, false, 1}}) {
        Restart();
        // Set after Restart(), which puts `config` back to its defaults.
        config.analytics.dependencyStatus = c.status;
        // MakeHub() and not Started(): the listener and the cleared switch have to be in place
        // before start-up runs in RunFor() below.
        MakeHub();
        int raised = 0;
        hub->OnFirebaseInitialized.AddListener([&] { ++raised; });
        hub->sendAnalytics = false;
        RunFor(1.0);
        const auto& consent = sandbox->analytics().consent();
        ASSERT_EQ(consent.size(), 4u);
        EXPECT_EQ(consent[0].type, services::AnalyticsConsentType::AdStorage);
        EXPECT_EQ(consent[3].type, services::AnalyticsConsentType::AdPersonalization);
        // Expected in both cases. A missing dependency leaves the switch off and logs one error,
        // but consent, crash reports and the event still come.
        for (const auto& given : consent) EXPECT_EQ(given.state, services::AnalyticsConsentState::Granted);
        EXPECT_TRUE(sandbox->analytics().crashReportCollection());
        EXPECT_EQ(hub->sendAnalytics, c.sendAnalyticsAfter);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(Logged("Checking Dependencies"), 1);
        int errors = 0;
        // LogsWith() puts the kind in front of the text, so this counts error lines and skips a
        // warning with the same words.
        for (const auto& line : LogsWith("Event analytics could not start")) errors += line.starts_with("error");
        EXPECT_EQ(errors, c.errors);
    }
}

TEST_F(Hub, TheDeviceSettingsDocumentsBecomeJsonEntriesWithNumbersForTheEnumerations) {
    Started();
    // MakeHub() adds just the cooldown entry; the other two are appended at start-up. Later tests
    // rely on these positions: 0 cooldown, 1 device settings, 2 low-end devices.
    ASSERT_EQ(hub->remote_Data.size(), 3u);
    EXPECT_EQ(hub->remote_Data[0].name, "Interstitial_Cooldown");
    const auto& device = hub->remote_Data[1];
    const auto& lowEnd = hub->remote_Data[2];
    EXPECT_EQ(device.name, "Device_Settings");
    EXPECT_EQ(lowEnd.name, "LowEndDevices");
    EXPECT_EQ(device.type, KeshAnalysisManager::DataType::JSON);
    auto doc = engine::ParseJson(device.DefaultValue_Json);
    ASSERT_TRUE(doc);
    EXPECT_TRUE((*doc)["platform"].is_number());
    ASSERT_FALSE((*doc)["androidSettings"].empty());
    EXPECT_TRUE((*doc)["androidSettings"][0]["os"].is_number());
    doc = engine::ParseJson(lowEnd.DefaultValue_Json);
    ASSERT_TRUE(doc);
    EXPECT_FALSE((*doc)["Devices"].empty());
    EXPECT_EQ(LogsWith("Defaul Device Json Settings {").size(), 1u);
    EXPECT_EQ(LogsWith("Defaul Low End Json Settings {").size(), 1u);
}

TEST_F(Hub, WithoutDeviceSettingsOnItsObjectOnlyTheDesignersEntriesStand) {
    Sandbox();
    // Built by hand, because MakeHub() would put a DeviceSettingsManager on the same object.
    world->Build([&] {
        hub = &Object("hub").AddComponent<KeshAnalysisManager>();
        hub->remote_Data.emplace_back("Interstitial_Cooldown", KeshAnalysisManager::DataType::NUMBER, 30);
    });
    RunFor(0.6);
    EXPECT_EQ(hub->remote_Data.size(), 1u);
}

TEST_F(Hub, AFetchedKeyReachesEveryEntryWhoseNameContainsIt) {
    const std::string document = R"({"platform":"Android","androidSettings":[]})";
    // The key has to be part of the entry's name, not the other way round. "Device" is found in
    // Device_Settings and LowEndDevices, "rate" in both rate_us entries and "Other" in none.
    config.remoteConfig.values = {{"Device", document}, {"rate", "4,8"}, {"Other", "x"}};
    Started();
    KeshAnalysisManager::RemoteConfigEntry levels("rate_us_levels", KeshAnalysisManager::DataType::STRING);
    KeshAnalysisManager::RemoteConfigEntry flag("rate_us_on", KeshAnalysisManager::DataType::BOOLEAN);
    std::vector<std::string> fetched;
    // push_back() copies the entry, so the listener is added first in order to travel with the
    // copy.
    levels.onFetched.AddListener([&](KeshAnalysisManager::RemoteConfigEntry& e) { fetched.push_back(e.name); });
    // Added after start-up, so these two follow the three existing entries at positions 3 and 4.
    hub->remote_Data.push_back(levels);
    hub->remote_Data.push_back(flag);
    std::vector<std::string> toController;
    AdController::onFirebaseRemoteConfigSuccess.Subscribe(this, [&](const AdController::RemoteValues& values) {
        for (const auto& [key, value] : values) toController.push_back(key);
    });
    int initialized = 0;
    hub->OnRemoteConfigInitialized.AddListener([&] { ++initialized; });

    Fetch();
    // The fetched document is stored as it came, with "Android" as text, and is handed on to the
    // device settings as well.
    EXPECT_EQ(hub->remote_Data[1].DefaultValue_Json, document);
    EXPECT_EQ(deviceSettings->deviceSettingsJson, document);
    EXPECT_EQ(LogsWith("Android Ads Settings Fetched Sucessfully Data: " + document).size(), 1u);
    EXPECT_EQ(hub->remote_Data[3].DefaultValue_String, "4,8");
    EXPECT_FALSE(hub->remote_Data[4].DefaultValue_Boolean);  // "4,8" is no truth value
    EXPECT_EQ(fetched, (std::vector<std::string>{"rate_us_levels"}));
    EXPECT_EQ(hub->remote_Data[0].DefaultValue_Number, 30) << "no key was part of its name";
    // The controller receives the whole set, including "Other", which matched no entry. The keys
    // come sorted, capitals before small letters, and not in the order they were scripted.
    EXPECT_EQ(toController, (std::vector<std::string>{"Device", "Other", "rate"}));
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(LogsWith("Remote data loaded and ready (last fetch time 2025-06-02 ").size(), 1u);
}

TEST_F(Hub, NumbersAreTruncatedTowardZeroAndOneThatFitsNoWholeNumberIsRefused) {
    Started();
    struct Case {
        const char* text;
        int32_t stored;
    };
    // The cases share one hub, so their order matters: a refused text leaves the value of the case
    // before it. 1e12 keeps 45, and nan keeps -2147483648, which is itself the smallest number
    // that fits.
    for (const Case c : {Case{"12.9", 12}, Case{"-3.7", -3}, Case{"45", 45}, Case{"1e12", 45},
                         Case{"-2147483648", -2147483648}, Case{"nan", -2147483648}}) {
        sandbox->remoteConfig().script().values = {{"Cooldown", c.text}};
        Fetch();
        EXPECT_EQ(hub->remote_Data[0].DefaultValue_Number, c.stored) << c.text;
    }
    EXPECT_EQ(LogsWith("does not fit a whole number").size(), 2u) << "1e12 and nan";
}

TEST_F(Hub, AFailedFetchKeepsTheDefaultsRaisesItsEventAndLeavesTheControllerAlone) {
    struct Case {
        const char* outcome;
        const char* taskLine;
        const char* reasonLine;
    };
    for (const Case c : {Case{"faulted", "Fetch encountered an error.", "Fetch failed for unknown reason"},
                         Case{"cancelled", "Fetch canceled.", "Fetch failed for unknown reason"},
                         Case{"throttled", "Fetch encountered an error.", "Fetch throttled until 2025-06-02 10:00:"}}) {
        Restart();
        // A value that must not arrive: had the failed fetch been applied, the cooldown would read
        // 99 and not 30.
        config.remoteConfig.values = {{"Interstitial_Cooldown", "99"}};
        config.remoteConfig.fetch = {Outcome{c.outcome, {}}};
        Started();
        int toController = 0, initialized = 0;
        AdController::onFirebaseRemoteConfigSuccess.Subscribe(
            this, [&](const AdController::RemoteValues&) { ++toController; });
        hub->OnRemoteConfigInitialized.AddListener([&] { ++initialized; });
        Fetch();
        EXPECT_EQ(Logged(c.taskLine), 1) << c.outcome;
        EXPECT_EQ(LogsWith(c.reasonLine).size(), 1u) << c.outcome;
        EXPECT_EQ(LogsWith("local default values stay in force").size(), 1u) << c.outcome;
        // OnRemoteConfigInitialized is raised after a failure too, so it says that fetching is
        // over, not that new values came. The controller's event is kept for success.
        EXPECT_EQ(initialized, 1) << c.outcome;
        EXPECT_EQ(toController, 0) << c.outcome;
        EXPECT_EQ(Count("remote_config", "allValues"), 0) << c.outcome;
        EXPECT_EQ(hub->remote_Data[0].DefaultValue_Number, 30) << c.outcome;
    }
}

TEST_F(Hub, AFetchThatEndsWhileAnotherIsOutTakesThePendingBranch) {
    config.remoteConfig.values = {{"Interstitial_Cooldown", "12"}};
    Started();
    int initialized = 0;
    hub->OnRemoteConfigInitialized.AddListener([&] { ++initialized; });
    hub->FetchFireBase();
    RunFor(0.1);
    hub->FetchFireBase();
    // The clock is now 1.05 s past the first call and 0.95 s past the second. The first fetch has
    // ended with the second still out, so nothing is applied and no event is raised; 0.2 s later
    // the second has ended and 12 arrives.
    RunFor(0.95);
    EXPECT_EQ(Logged("Latest Fetch call still pending."), 1);
    EXPECT_EQ(initialized, 0);
    EXPECT_EQ(hub->remote_Data[0].DefaultValue_Number, 30);
    RunFor(0.2);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(hub->remote_Data[0].DefaultValue_Number, 12);
}

TEST_F(Hub, SmallAppOpenRevenueAddsUpToOneImpressionEventAtOneHundredth) {
    Started();
    Paid(4000);
    EXPECT_EQ(Stored(), "0.004");
    Paid(4000);
    EXPECT_EQ(Stored(), "0.008");
    EXPECT_EQ(EventCount("ad_impression"), 0);
    EXPECT_TRUE(sandbox->attribution().revenues().empty());

    // The third impression brings the sum to 0.012, past one hundredth. The whole sum goes out,
    // not just the excess, and the stored text starts again at "0".
    Paid(4000);
    EXPECT_EQ(Stored(), "0");
    ASSERT_EQ(EventCount("ad_impression"), 1);
    const auto& event = sandbox->analytics().events().back();
    ASSERT_EQ(event.parameters.size(), 4u);
    EXPECT_EQ(event.parameters[0].name, "value");
    EXPECT_DOUBLE_EQ(std::get<double>(event.parameters[0].value), 0.012);
    EXPECT_EQ(event.parameters[1].name, "currency");
    EXPECT_EQ(std::get<std::string>(event.parameters[1].value), "USD");
    EXPECT_EQ(event.parameters[2].name, "precision");
    EXPECT_EQ(std::get<std::string>(event.parameters[2].value), "Estimated");
    EXPECT_EQ(event.parameters[3].name, "network");
    EXPECT_EQ(std::get<std::string>(event.parameters[3].value), "Sandbox Adapter");

    // The two services get different amounts: the analytics event carries the sum of 0.012, the
    // attribution service this last impression alone. The two impressions before it were not
    // reported there.
    ASSERT_EQ(sandbox->attribution().revenues().size(), 1u);
    const services::AdRevenue& revenue = sandbox->attribution().revenues()[0];
    EXPECT_EQ(revenue.source, services::AdRevenueSource::MobileAds);
    EXPECT_DOUBLE_EQ(revenue.revenue, 4000.0) << "this impression's raw micro-units";
    EXPECT_EQ(revenue.currency, "USD");
    EXPECT_EQ(revenue.extra,
              (services::AttributionParameters{{"ad_unit_name", "Sandbox (default)"}, {"ad_format", "OPEN_AD"}}));

    Paid(10000, "BANNER");  // one hundredth on its own goes out at once, under its own key
    EXPECT_EQ(EventCount("ad_impression"), 2);
    EXPECT_EQ(Stored("BANNER"), "0");
}

TEST_F(Hub, TheStoredTextReadsAsADecimalAndOneThatDoesNotDropsTheEventAndStays) {
    Started();
    struct Case {
        const char* stored;
        const char* after;
        int events;
        int errors;
    };
    // " 5e-3 " plus 0.004 makes 0.009 and stays stored, while "+0.006" plus 0.004 makes exactly
    // 0.010, which is enough to send. Text that does not read as a number is left as it was, and
    // the new amount is not added.
    for (const Case c : {Case{" 5e-3 ", "0.009", 0, 0}, Case{"+0.006", "0", 1, 0}, Case{"abc", "abc", 0, 1},
                         Case{"0,004", "0,004", 0, 1}, Case{"", "", 0, 1}}) {
        world->prefs().SetString("tROASOPEN_AD", c.stored);
        // Events and log lines pile up over the cases on one hub, so each case compares the growth
        // since this point.
        const int events = EventCount("ad_impression");
        const size_t errors = LogsWith("does not read as a number").size();
        Paid(4000);
        EXPECT_EQ(Stored(), c.after) << '"' << c.stored << '"';
        EXPECT_EQ(EventCount("ad_impression") - events, c.events) << '"' << c.stored << '"';
        EXPECT_EQ(LogsWith("does not read as a number").size() - errors, static_cast<size_t>(c.errors)) << c.stored;
    }
}

TEST_F(Hub, AmountsAreWrittenWithAPointWhateverTheLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale owns the new facet and deletes it. Switched before Started(), so that start-up
    // and the stored amount both run with a decimal comma in force.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    Started();
    Paid(4000);
    // Put back before the check, so that later tests in the same process do not inherit the comma.
    std::locale::global(before);
    EXPECT_EQ(Stored(), "0.004");
}

TEST_F(Hub, WithAnalyticsOffOrAnArgumentMissingNothingIsSentOrKept) {
    Started();
    hub->sendAnalytics = false;
    // Three times 4000 would make 0.012 and be sent if the amounts were kept. The missing key at
    // the end shows that they are not saved up for when the switch is on again.
    for (int i = 0; i < 3; ++i) Paid(4000);
    hub->sendAnalytics = true;
    // 20000 is 0.02, enough to go out at once, so the silence below is due to the missing
    // response.
    const services::AdValue value{"USD", 20000, services::AdValuePrecision::Precise};
    hub->PaidAdAnalytics("OPEN_AD", nullptr, &value);
    hub->PaidAdAnalytics("OPEN_AD", nullptr, nullptr);
    EXPECT_FALSE(world->prefs().HasKey("tROASOPEN_AD"));
    EXPECT_EQ(EventCount("ad_impression"), 0);
    EXPECT_TRUE(sandbox->attribution().revenues().empty());
}

TEST_F(Hub, EveryAdvertisementKindHasItsEventAndTheTagsOutsideTheTableNone) {
    Started();
    using T = AdController::AdType;
    using B = AdController::BannerAdTypes;
    // The eight named kinds give the first eight names below, in this order. The casts 8 and -1
    // lie outside the table and add nothing.
    for (T t : {T::STATIC, T::INTERSTITIAL, T::REWARDED, T::REWARDED_INTERSTITIAL, T::NO_AD, T::OPEN_AD, T::OPEN_AD_MAX,
                T::INTERSTITIAL_LIMITED, static_cast<T>(8), static_cast<T>(-1)})
        hub->AdAnalysis(t);
    // Four banner kinds but three names: IDLE_NATIVE has no event.
    for (B b : {B::BANNER, B::ADAPTIVE, B::NATIVE, B::IDLE_NATIVE}) hub->AdAnalysis(b);
    // With the switch off none of the three overloads may add a name; the single comparison of the
    // full list below covers this as well.
    hub->sendAnalytics = false;
    hub->AdAnalysis(T::INTERSTITIAL);
    hub->AdAnalysis(B::BANNER);
    hub->AdAnalysis("anything");
    EXPECT_EQ(EventNames(),
              (std::vector<std::string>{"ad_static", "ad_interstitial", "ad_rewarded", "ad_rewarded_interstitial",
                                        "ad_no_reward", "ad_app_open", "ad_app_open_max", "ad_limited_interstitial",
                                        "ad_banner", "ad_adaptive_banner", "ad_native"}));
}

TEST_F(Hub, AMediationImpressionGoesOutAtOnceWithItsSixParametersInOrder) {
    Started();
    // 0.0021 is below one hundredth and still goes out at once: this overload does not gather
    // amounts. The revenue is passed on in whole currency units, not in millionths.
    hub->PaidAdAnalytics(services::ImpressionData{"sandboxads", "Interstitial", "Bidding", 0.0021});
    ASSERT_EQ(EventCount("ad_impression"), 1);
    std::vector<std::string> names;
    for (const auto& p : sandbox->analytics().events().back().parameters) names.push_back(p.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "currency", "value"}));
    ASSERT_EQ(sandbox->attribution().revenues().size(), 1u);
    EXPECT_EQ(sandbox->attribution().revenues()[0].source, services::AdRevenueSource::AdMediation);
    EXPECT_DOUBLE_EQ(sandbox->attribution().revenues()[0].revenue, 0.0021);
}

TEST_F(Hub, ReadingTheMissingHubSaysSoAndASecondHubRemovesItsObject) {
    Sandbox();
    // The world has no hub yet. Reading through instance() gives null and logs the message once,
    // while the Instance member used at the end is read directly.
    EXPECT_EQ(KeshAnalysisManager::instance(), nullptr);
    EXPECT_EQ(
        Logged("KeshAnalysisManager instance is null. Make sure the instance is initialized before accessing it."), 1);
    MakeHub();
    // Held through a Ref, which reads as false once the object is destroyed; a plain pointer could
    // not be checked after that.
    engine::Ref<engine::GameObject> second = &Object("second");
    world->Build([&] { second->AddComponent<KeshAnalysisManager>(); });
    // One frame is enough for the second hub to remove its whole object, and the first one stays
    // the registered instance.
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(KeshAnalysisManager::Instance, hub);
}

}  // namespace
