/*
 * Runs the ad controller against scripted mediation and follows a banner through loading,
 * retrying, showing, hiding and the removal of ads. Tests set the load outcomes in `config` before
 * the world is built, then step frames and compare the controller's flags with the calls found in
 * the trace. Answers and retries arrive only as frames run, so a check made straight after
 * ShowBanner sees the state before the answer.
 */
#include "AdControllerFixture.h"
#include "adkit/ads/AdConstants.h"
#include "engine/core/Preferences.h"

namespace {

using adkit::AdConstants;
using adkit::AdController;
using Banner = AdController::BannerAdTypes;
using services::Outcome;

class BannerTest : public testing_support::AdControllerFixture {
protected:
    // Gives one gap fewer than there are times, and none for an empty or single-entry list.
    std::vector<double> Gaps(const std::vector<double>& times) {
        std::vector<double> gaps;
        for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
        return gaps;
    }
};

TEST_F(BannerTest, FailedLoadsBackOffDoublingToSixtyFourSecondsWhileNoBannerHasLoaded) {
    // This single outcome answers all the loads of the test, so no banner ever appears to end the
    // back-off.
    config.adMediation.banner.load = {Outcome::Fail("No Fill")};
    MakeStarted().ShowBanner();
    // The delays add up to 190 s, and the extra second absorbs the frame lost at each failure.
    // That makes eight loads, the first and seven retries, hence seven gaps and an attempt count
    // of 8.
    RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);

    // Each gap is the delay plus the frame in which the failure arrives.
    const std::vector<double> expected{2, 4, 8, 16, 32, 64, 64};
    const std::vector<double> gaps = Gaps(Times("ad_mediation", "loadBanner"));
    ASSERT_EQ(gaps.size(), expected.size());
    for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 0.05) << "retry " << i + 1;
    EXPECT_EQ(ads->bannerRetryAttempt, 8);  // the last retry failed too
    EXPECT_TRUE(ads->canDestoryBanner);
}

TEST_F(BannerTest, AfterTheFirstBannerHasLoadedAFailureIsNotRetried) {
    config.adMediation.banner.load = {Outcome::Ok(), Outcome::Fail("No Fill")};
    MakeStarted().ShowBanner();
    Frames(2);
    ASSERT_TRUE(ads->isBannerAdShowing);
    EXPECT_FALSE(ads->canDestoryBanner);
    EXPECT_EQ(ads->bannerRetryAttempt, 0);

    // Hiding comes first because ShowBanner on a banner that is already up only displays it again
    // and would never reach the scripted failure.
    ads->HideBanner();
    ads->ShowBanner();
    Frames(2);
    EXPECT_FALSE(ads->isBannerAdShowing);
    EXPECT_EQ(ads->bannerRetryAttempt, 1);
    EXPECT_FALSE(ads->IsInvoking("LoadBanner"));
    // 70 s outlasts the longest back-off of 64 s, so a retry left pending would show up as a third
    // load.
    RunFor(70);
    EXPECT_EQ(Calls("loadBanner"), 2);
}

TEST_F(BannerTest, ShowOnInitializationLoadsAtStartAndSpendsItselfOnTheFirstFailure) {
    // The second outcome answers the immediate repeat. The scheduled retry is still about 2 s away
    // when the test ends, so the banner shown there is not its doing.
    config.adMediation.banner.load = {Outcome::Fail("No Fill"), Outcome::Ok()};
    MakeStarted(Options().Designer([](AdController& c) { c.showBannerOnIntialization = true; }));
    Frames(1);
    // The failure asked again at once and scheduled the retry.
    EXPECT_EQ(Calls("loadBanner"), 2);
    EXPECT_TRUE(ads->IsInvoking("LoadBanner"));
    EXPECT_FALSE(ads->showBannerOnIntialization);
    Frames(2);
    EXPECT_TRUE(ads->isBannerAdShowing);
}

TEST_F(BannerTest, ShowBannerAdLoadsForEveryKindButIdleNativeAndOnlyWithAdvertisementsOn) {
    struct Case {
        Banner type;
        bool adsOn;
        int loads;
    };
    // The network is never started here, so every load stays unanswered and the next kind loads afresh.
    Make();
    for (const Case& c : {Case{Banner::BANNER, true, 1}, Case{Banner::ADAPTIVE, true, 1}, Case{Banner::NATIVE, true, 1},
                          Case{Banner::IDLE_NATIVE, true, 0}, Case{Banner::BANNER, false, 0}}) {
        // The preference is written directly because disableAds would also take the banner down.
        world->prefs().SetInt("ADS_KEY", c.adsOn ? 1 : 0);
        // Each case counts only its own loads, so the trace is emptied first.
        Clear();
        ads->ShowBannerAd(c.type);
        EXPECT_EQ(Calls("loadBanner"), c.loads) << static_cast<int>(c.type) << " ads " << c.adsOn;
        // The kind never picks the banner's size: the designer's switch does.
        for (const Line& l : Parsed()) {
            if (l.name == "loadBanner") {
                EXPECT_FALSE(l.args["adaptive"].get<bool>());
            }
        }
    }
}

TEST_F(BannerTest, HidingTakesTheBannerDownEvenWithAdvertisementsRemoved) {
    MakeStarted().ShowBanner();
    Frames(2);
    ASSERT_TRUE(ads->isBannerAdShowing);
    AdConstants::disableAds();
    EXPECT_FALSE(ads->isBannerAdShowing);
    EXPECT_FALSE(sdk().bannerVisible());

    Clear();
    // The banner is already gone and ads are off, yet hiding a NATIVE one still sends a destroy
    // call, while IDLE_NATIVE sends none. Only showing is blocked by the preference.
    ads->HideBannerAd(Banner::IDLE_NATIVE);
    EXPECT_EQ(Calls("destroyBanner"), 0);
    ads->HideBannerAd(Banner::NATIVE);
    EXPECT_EQ(Calls("destroyBanner"), 1);
    ads->ShowBanner();
    EXPECT_EQ(Logged("-------- Ads Disabled--------"), 1);
    EXPECT_EQ(Calls("loadBanner"), 0);
}

TEST_F(BannerTest, ShowingAShownBannerDisplaysItAgainWithoutALoad) {
    MakeStarted().ShowBanner();
    Frames(2);
    ASSERT_TRUE(ads->isBannerAdShowing);
    Clear();
    ads->ShowBanner();
    EXPECT_EQ(Calls("displayBanner"), 1);
    EXPECT_EQ(Calls("loadBanner"), 0);
    EXPECT_EQ(Logged("-------- Showing banner ad --------"), 1);
}

TEST_F(BannerTest, AdaptiveBannersFillTheScreenWidthAndReportAsAdaptive) {
    MakeStarted(Options().Designer([](AdController& c) {
        c.isAdaptiveBanner = true;
        c.shouldBannerIgnoreNotchArea = true;
        c.bannerPosition = services::BannerPosition::Top;
    }));
    Clear();
    ads->ShowBanner();
    EXPECT_FALSE(ads->isBannerAdisbeingLoaded);  // only standard loads are tracked
    // Parsed returns by value, so the lines are kept in a named vector for `load` to point into.
    auto loads = Parsed();
    auto load = std::find_if(loads.begin(), loads.end(), [](auto& l) { return l.name == "loadBanner"; });
    ASSERT_NE(load, loads.end());
    EXPECT_TRUE(load->args["adaptive"].get<bool>());
    EXPECT_FLOAT_EQ(load->args["width"].get<float>(), config.adMediation.screenWidth);
    EXPECT_FLOAT_EQ(load->args["height"].get<float>(), 62.0f);
    EXPECT_EQ(load->args["position"], "top");
    Frames(2);
    EXPECT_EQ(Events("ad_adaptive_banner").size(), 1u);
    EXPECT_TRUE(Events("ad_banner").empty());
}

TEST_F(BannerTest, StandardBannerLoadIsTrackedAndReportedOnceLoaded) {
    MakeStarted().ShowBanner();
    // Checked before any frame runs: the load is under way and no banner is available yet.
    EXPECT_TRUE(ads->isBannerAdisbeingLoaded);
    EXPECT_FALSE(ads->IsBannerAdAvailable());
    Frames(2);
    EXPECT_FALSE(ads->isBannerAdisbeingLoaded);
    EXPECT_EQ(Events("ad_banner").size(), 1u);
}

TEST_F(BannerTest, WithAdvertisementsRemovedAtCreationTheBannerNoticesAreNeverHeard) {
    // Installing here lets the preference be 0 before the controller exists; Make then finds the
    // sandbox in place and does not install it again.
    Install(config);
    world->prefs().SetInt("ADS_KEY", 0);
    MakeStarted();
    // Turning ads back on lets the load go out and the mediation show its banner, but the
    // controller still does not hear of it, so its own flag stays false.
    AdConstants::EnableAds();
    ads->ShowBanner();
    Frames(2);
    EXPECT_EQ(Calls("loadBanner"), 1);
    EXPECT_TRUE(sdk().bannerVisible());
    EXPECT_FALSE(ads->isBannerAdShowing);
}

TEST_F(BannerTest, ARetryDueAfterAdvertisementsWereRemovedLoadsNothing) {
    config.adMediation.banner.load = {Outcome::Fail("No Fill")};
    MakeStarted().ShowBanner();
    Frames(2);
    ASSERT_TRUE(ads->IsInvoking("LoadBanner"));
    AdConstants::disableAds();
    // The first retry is due 2 s after the failure, so 2.5 s runs past it; the count must stay at
    // the original load.
    RunFor(2.5);
    EXPECT_EQ(Calls("loadBanner"), 1);
    EXPECT_FALSE(sdk().bannerVisible());
}

}  // namespace
