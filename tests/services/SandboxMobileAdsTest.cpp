/*
 * Exercises the sandbox app-open ads: initialisation, loading by ad unit, showing, early dismissal
 * and app state changes. A load hands its callback an ad object, and the rest of that ad's life is
 * reported through the object's own events. Every notice is held back until simulated time moves
 * on, so tests check that nothing arrives inside a call and then run frames. An ad can be shown
 * once; a further show needs a new load.
 */
#include "SandboxFixture.h"

using services::Outcome;

namespace {

using SandboxMobileAdsTest = testing_support::SandboxFixture;

const std::string kTier1 = "ca-app-pub-0000000000000000/1111111111";
const std::string kTier2 = "ca-app-pub-0000000000000000/2222222222";

TEST_F(SandboxMobileAdsTest, InitializeReportsTheScriptedStatus) {
    services::SandboxConfig config;
    // The three outcomes cover the shapes a caller must cope with: a status with adapters, a
    // status whose adapter map is absent, and no status at all.
    config.mobileAds.initialize = {Outcome::Ok(), Outcome{"noAdapterMap", {}}, Outcome{"none", {}}};
    auto& ads = Install(config).mobileAds();
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i) {
        ads.Initialize([&](const std::optional<services::InitializationStatus>& s) {
            if (!s)
                got.push_back("no status");
            else if (!s->adapters)
                got.push_back("no map");
            else
                got.push_back(std::to_string(s->adapters->size()) + " adapters");
        });
        EXPECT_EQ(got.size(), static_cast<size_t>(i));  // never inside the call
        RunFor(0.6);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"1 adapters", "no map", "no status"}));
}

TEST_F(SandboxMobileAdsTest, AppOpenLoadsFollowEachAdUnitsOwnScript) {
    services::SandboxConfig config;
    // Scripts are kept per ad unit, so loads of one unit do not use up the entries of another.
    config.mobileAds.appOpen.load[kTier1] = services::OutcomeSequence{Outcome::Fail("No fill")};
    config.mobileAds.appOpen.load[kTier2] = services::OutcomeSequence{Outcome::Ok()};
    auto& ads = Install(config).mobileAds();
    std::vector<std::string> got;
    auto record = [&](const services::AppOpenLoadResult& r) {
        got.push_back(r.ad ? "ad" : "error:" + (r.error ? r.error->message : std::string("?")));
    };
    // All three loads are pending together and must be answered in the order requested. The second
    // load of kTier1 repeats the only entry in its script.
    ads.LoadAppOpen(kTier1, record);
    ads.LoadAppOpen(kTier2, record);
    ads.LoadAppOpen(kTier1, record);
    RunFor(1.1);
    EXPECT_EQ(got, (std::vector<std::string>{"error:No fill", "ad", "error:No fill"}));
}

TEST_F(SandboxMobileAdsTest, AShownAdIsPresentedPaidAndDismissedAndCannotBeShownTwice) {
    services::SandboxConfig config;
    // Amounts are in millionths of the currency unit, so 4000 is 0.004 USD.
    config.mobileAds.appOpen.paidMicros = 4000;
    config.mobileAds.appOpen.viewSeconds = 3.0;
    auto& ads = Install(config).mobileAds();
    std::shared_ptr<services::AppOpenAd> ad;
    // No load script is set here, so the test relies on the default outcome handing over an ad.
    ads.LoadAppOpen(kTier1, [&](const services::AppOpenLoadResult& r) { ad = r.ad; });
    RunFor(1.1);
    ASSERT_TRUE(ad);
    std::vector<std::string> got;
    ad->presented.AddListener([&] { got.push_back("presented"); });
    ad->impressionRecorded.AddListener([&] { got.push_back("impression"); });
    ad->paid.AddListener([&](const services::AdValue& v) {
        got.push_back("paid " + v.currencyCode + " " + std::to_string(v.valueMicros) + " " +
                      engine::EnumName(v.precision));
    });
    ad->dismissed.AddListener([&] { got.push_back("dismissed"); });
    ad->failedToPresent.AddListener([&](const services::ServiceError& e) { got.push_back("failed: " + e.message); });
    ad->Show();
    RunFor(3.5);
    // The first show has ended by now. The second must report a failure and must not present or
    // pay again.
    ad->Show();
    RunFor(0.5);
    EXPECT_EQ(got, (std::vector<std::string>{"presented", "impression", "paid USD 4000 Precise", "dismissed",
                                             "failed: The ad has already been shown."}));
    EXPECT_EQ(ad->responseInfo().mediationAdapterClassName, "Sandbox Adapter");
}

TEST_F(SandboxMobileAdsTest, AppStateChangesReachListenersOnTheNextFrame) {
    auto& ads = Install().mobileAds();
    std::vector<services::AppState> got;
    ads.appStateChanged.AddListener([&](services::AppState s) { got.push_back(s); });
    ads.ChangeAppState(services::AppState::Background);
    ads.ChangeAppState(services::AppState::Foreground);
    // Two changes are made before any frame runs. Both must be delivered, in order; keeping only
    // the latest would hide the trip to the background.
    EXPECT_TRUE(got.empty());
    Frames(1);
    EXPECT_EQ(got, (std::vector<services::AppState>{services::AppState::Background, services::AppState::Foreground}));
}

TEST_F(SandboxMobileAdsTest, AnAppOpenAdShowsFromPresentedToDismissedAndThePlayerMayCloseItEarly) {
    services::SandboxConfig config;
    config.mobileAds.appOpen.viewSeconds = 3.0;
    auto& ads = Install(config).mobileAds();
    EXPECT_FALSE(ads.DismissByPlayer());
    // Goes through one ad watched to the end and then one closed early, on the same service, so
    // state left behind by the first would disturb the second.
    for (bool early : {false, true}) {
        std::shared_ptr<services::AppOpenAd> ad;
        ads.LoadAppOpen(kTier1, [&](const services::AppOpenLoadResult& r) { ad = r.ad; });
        RunFor(1.1);
        ASSERT_TRUE(ad);
        int dismissed = 0;
        ad->dismissed.AddListener([&] { ++dismissed; });
        ad->Show();
        // The ad counts as showing only once it has been presented, which happens after the call.
        EXPECT_FALSE(ads.appOpenShowing());
        RunFor(0.2);
        ASSERT_TRUE(ads.appOpenShowing());
        EXPECT_EQ(ads.appOpenShowing()->viewSeconds, 3.0);
        // The front end may draw this text, so it must not contain the full ad unit identifier.
        EXPECT_EQ(ads.appOpenShowing()->adUnit.find(kTier1), std::string::npos);  // masked
        if (early) {
            EXPECT_TRUE(ads.DismissByPlayer());
            // The ad leaves the screen within the call, but its dismissed event waits for the next
            // frame.
            EXPECT_FALSE(ads.appOpenShowing());
            EXPECT_EQ(dismissed, 0);
            Frames(1);
            EXPECT_EQ(dismissed, 1);
        }
        // Runs past the 3-second view in both rounds. In the early round this would expose a
        // second dismissal still scheduled from the show; in the other it brings the normal one.
        RunFor(3.5);
        EXPECT_FALSE(ads.appOpenShowing());
        EXPECT_EQ(dismissed, 1);
    }
}

}  // namespace
