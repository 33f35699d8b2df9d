/*
 * Runs the sandbox ad mediation service through scripted interstitials, rewarded ads and banners.
 * Each test fills in a configuration, installs it through the fixture, and then advances simulated
 * time so that scheduled answers can arrive. Results are observed through the service's listeners
 * or through the fixture's record of notices, which Clear empties before the part under test.
 * Requests need a started service, which is why most tests obtain it through Started. Waits run
 * slightly past the configured latency, so the results do not hang on the exact frame.
 */
#include "SandboxFixture.h"

using services::Outcome;
using services::OutcomeSequence;

namespace {

class SandboxAdMediationTest : public testing_support::SandboxFixture {
protected:
    // Installs the configuration, starts the service and waits out its initialisation, so callers
    // can request ads at once. The extra 0.05 seconds carries the run past the configured latency.
    // Tests must finish editing their configuration before this call, because it is installed
    // here.
    services::SandboxAdMediation& Started(services::SandboxConfig config = {}) {
        auto& ads = Install(config).adMediation();
        ads.Start("0a1b2c3d4");
        RunFor(config.adMediation.initLatency + 0.05);
        EXPECT_TRUE(ads.started());
        return ads;
    }
};

TEST_F(SandboxAdMediationTest, InterstitialLoadsFollowTheScriptThenRepeatTheLastOutcome) {
    services::SandboxConfig config;
    config.adMediation.interstitial.load = {Outcome::Fail("No Fill"), Outcome::Ok()};
    auto& ads = Started(config);
    std::vector<std::string> got;
    ads.interstitialReady.AddListener([&] { got.push_back("ready"); });
    ads.interstitialLoadFailed.AddListener(
        [&](const services::ServiceError& e) { got.push_back("failed:" + e.message); });
    // The script has two entries for three loads, so the third load repeats Ok. Waiting out the
    // latency inside the loop finishes each load before the next one begins.
    for (int i = 0; i < 3; ++i) {
        ads.LoadInterstitial();
        RunFor(config.adMediation.interstitial.latency + 0.05);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"failed:No Fill", "ready", "ready"}));
    EXPECT_TRUE(ads.IsInterstitialReady());
}

TEST_F(SandboxAdMediationTest, ResultsComeAfterTheLatencyOnRealTimeEvenWhileTheGameIsFrozen) {
    services::SandboxConfig config;
    config.adMediation.interstitial.latency = 2.0;
    auto& ads = Started(config);
    // A zero time scale stops game time, so an answer timed by game time would never come. The
    // checks at 1.9 and 2.1 seconds bracket the 2-second latency.
    world->SetTimeScale(0.0f);
    bool ready = false;
    ads.interstitialReady.AddListener([&] { ready = true; });
    ads.LoadInterstitial();
    RunFor(1.9);
    EXPECT_FALSE(ready);
    RunFor(0.2);
    EXPECT_TRUE(ready);
}

TEST_F(SandboxAdMediationTest, NoticesNeverArriveInsideTheCallEvenWithZeroLatency) {
    services::SandboxConfig config;
    config.adMediation.interstitial.latency = 0.0;
    auto& ads = Started(config);
    bool ready = false;
    ads.interstitialReady.AddListener([&] { ready = true; });
    ads.LoadInterstitial();
    // Callers may rely on their own code after the request running before any listener, so even a
    // zero latency has to wait for a frame.
    EXPECT_FALSE(ready);
    Frames(1);
    EXPECT_TRUE(ready);
}

TEST_F(SandboxAdMediationTest, RequestsBeforeTheStartFailWithoutUsingTheScript) {
    services::SandboxConfig config;
    config.adMediation.banner.load = {Outcome::Fail("scripted")};
    // Installs directly instead of through Started, because the service must still be unstarted
    // when the banner is requested.
    auto& ads = Install(config).adMediation();
    std::string message;
    ads.bannerLoadFailed.AddListener([&](const services::ServiceError& e) { message = e.message; });
    ads.LoadBanner({}, services::BannerPosition::Bottom);
    RunFor(1.1);
    EXPECT_EQ(message, "Mediation SDK not initialized");
    // An early request must not use up a scripted entry, or the first real load would get the
    // wrong outcome.
    EXPECT_EQ(ads.script().banner.load.taken(), 0u);
}

TEST_F(SandboxAdMediationTest, InterstitialShowOpensReportsRevenueAndClosesAfterTheViewTime) {
    services::SandboxConfig config;
    config.adMediation.interstitial.viewSeconds = 5.0;
    config.adMediation.interstitial.impression = {"sandbox-network", "Bidding", 0.0125};
    auto& ads = Started(config);
    ads.LoadInterstitial();
    RunFor(1.1);
    std::vector<services::ImpressionData> impressions;
    ads.impressionDataReady.AddListener([&](const services::ImpressionData& d) { impressions.push_back(d); });
    // Drops the notices left by starting and loading, so the comparison below sees only those of
    // the show.
    Clear();
    ads.ShowInterstitial();
    // Four seconds is still inside the 5-second view, so the close must be missing from the list;
    // the further 1.2 seconds carries the run past it.
    RunFor(4.0);
    EXPECT_EQ(Notices("ad_mediation"), (std::vector<std::string>{"onInterstitialOpened", "onImpressionDataReady",
                                                                 "onInterstitialShowSucceeded"}));
    EXPECT_FALSE(ads.IsInterstitialReady());  // shown once
    RunFor(1.2);
    EXPECT_EQ(Notices("ad_mediation").back(), "onInterstitialClosed");
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(impressions[0].adNetwork, "sandbox-network");
    // The ad unit is not among the three scripted impression values; the service must supply it
    // from the format shown.
    EXPECT_EQ(impressions[0].adUnit, "Interstitial");
    EXPECT_DOUBLE_EQ(impressions[0].revenue, 0.0125);
}

TEST_F(SandboxAdMediationTest, ShowingAnInterstitialThatIsNotReadyFails) {
    auto& ads = Started();
    std::string message;
    ads.interstitialShowFailed.AddListener([&](const services::ServiceError& e) { message = e.message; });
    // Nothing has been loaded, so the request must end in a failure notice and not in silence.
    ads.ShowInterstitial();
    RunFor(0.5);
    EXPECT_EQ(message, "No ads to show");
}

TEST_F(SandboxAdMediationTest, RewardedOutcomesOrderTheRewardNoticeAroundTheClose) {
    services::SandboxConfig config;
    // Four outcomes serve five shows, which makes the fifth repeat the timeout.
    config.adMediation.rewarded.show = {Outcome{"reward", {}}, Outcome{"rewardAfterClose", {}}, Outcome{"noReward", {}},
                                        Outcome::Fail("Timeout")};
    auto& ads = Started(config);
    const std::vector<std::vector<std::string>> expected{
        {"onRewardedOpened", "onRewardedRewarded", "onRewardedClosed"},
        {"onRewardedOpened", "onRewardedClosed", "onRewardedRewarded"},
        {"onRewardedOpened", "onRewardedClosed"},
        {"onRewardedShowFailed"},
        {"onRewardedShowFailed"},  // the last outcome repeats
    };
    for (const auto& want : expected) {
        // No load is requested here: a rewarded ad becomes available by itself after the latency,
        // and again after each show, whether that show succeeded or failed.
        RunFor(config.adMediation.rewarded.latency + 0.1);
        ASSERT_TRUE(ads.IsRewardedAvailable());
        Clear();
        ads.ShowRewarded();
        // The half second past the view time leaves room for a reward that follows the close.
        RunFor(config.adMediation.rewarded.viewSeconds + 0.5);
        std::vector<std::string> got;
        // Availability changes are left out because they belong to the refill, not to the order of
        // the show being compared. Notices of other kinds are dropped by the prefix.
        for (const auto& n : Notices("ad_mediation"))
            if (n.starts_with("onRewarded") && n != "onRewardedAvailabilityChanged") got.push_back(n);
        EXPECT_EQ(got, want);
    }
}

TEST_F(SandboxAdMediationTest, RewardedIsNeverAvailableWhenTheScriptSaysNoFill) {
    services::SandboxConfig config;
    config.adMediation.rewarded.available = false;
    auto& ads = Started(config);
    // Waits well beyond start-up, so that a fill arriving late would be caught as well.
    RunFor(5.0);
    EXPECT_FALSE(ads.IsRewardedAvailable());
}

TEST_F(SandboxAdMediationTest, ADestroyedBannerGetsNoLateAnswer) {
    auto& ads = Started();
    int loaded = 0;
    ads.bannerLoaded.AddListener([&] { ++loaded; });
    ads.LoadBanner({}, services::BannerPosition::Bottom);
    // Destroying the banner while its load is still pending must cancel the answer, or the game
    // would hear of a banner it has already dropped.
    ads.DestroyBanner();
    RunFor(2.0);
    EXPECT_EQ(loaded, 0);
    ads.LoadBanner({}, services::BannerPosition::Bottom);
    RunFor(2.0);
    // Exactly one notice shows that the new load is answered and that the cancelled one does not
    // come back with it.
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ads.bannerVisible());
}

// What the desktop front end draws: the full-screen advertisement from its opening to its close,
// which the player may bring forward.
TEST_F(SandboxAdMediationTest, AShowingAdIsVisibleUntilItClosesAndThePlayerMayCloseItEarly) {
    services::SandboxConfig config;
    config.adMediation.interstitial.viewSeconds = 5.0;
    config.adMediation.rewarded.viewSeconds = 5.0;
    config.adMediation.rewarded.show = {Outcome{"reward", {}}, Outcome{"rewardAfterClose", {}}};
    auto& ads = Started(config);
    using Kind = services::SandboxAdMediation::FullScreenKind;
    // With no ad on screen there is nothing to close, and the return value says so.
    EXPECT_FALSE(ads.CloseByPlayer());

    ads.LoadInterstitial();
    RunFor(1.1);
    ads.ShowInterstitial();
    EXPECT_FALSE(ads.showing());  // not before the opened notice
    RunFor(0.2);
    ASSERT_TRUE(ads.showing());
    EXPECT_EQ(ads.showing()->kind, Kind::Interstitial);
    // The check runs 0.2 seconds after the request and expects an opening about 0.1 seconds ago,
    // so openedAt is the real time of the opening and not of the call.
    EXPECT_NEAR(ads.showing()->openedAt, world->realtimeSinceStartup() - 0.1, 0.05);
    RunFor(5.0);
    EXPECT_FALSE(ads.showing());  // watched to the end

    // Closed early, either scripted outcome pays nothing and the close comes once.
    for (int i = 0; i < 2; ++i) {
        // Gives the next rewarded ad time to become available, both at first and after the early
        // close of the previous round.
        RunFor(1.1);
        ASSERT_TRUE(ads.IsRewardedAvailable());
        int rewards = 0, closes = 0;
        int r = ads.rewardedRewarded.AddListener([&](const std::string&) { ++rewards; });
        int c = ads.rewardedClosed.AddListener([&] { ++closes; });
        ads.ShowRewarded();
        RunFor(2.0);
        ASSERT_TRUE(ads.showing());
        EXPECT_EQ(ads.showing()->kind, Kind::Rewarded);
        EXPECT_TRUE(ads.CloseByPlayer());
        // The screen state clears within the call, while the listeners are told later. A front end
        // can stop drawing the ad at once.
        EXPECT_FALSE(ads.showing());
        EXPECT_EQ(closes, 0);  // the notice comes in the next frame
        // Runs past the end of the original 5-second view, so a close or reward still scheduled
        // from the show would be counted here.
        RunFor(6.0);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(rewards, 0);
        EXPECT_FALSE(ads.fullScreenShowing());
        // The listeners capture counters local to this round, so they must be removed before those
        // go out of scope.
        ads.rewardedRewarded.RemoveListener(r);
        ads.rewardedClosed.RemoveListener(c);
    }
}

TEST_F(SandboxAdMediationTest, TheBannerKeepsThePositionAndSizeItWasAskedFor) {
    auto& ads = Started();
    services::BannerSize size;
    size.height = 90.0f;
    ads.LoadBanner(size, services::BannerPosition::Top);
    // Both values are read without advancing time, so they must be stored by the request itself
    // and not when the load is answered.
    EXPECT_EQ(ads.bannerPosition(), services::BannerPosition::Top);
    EXPECT_EQ(ads.bannerSize().height, 90.0f);
}

}  // namespace
