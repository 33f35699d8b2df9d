/*
 * Drives rewarded advertisements through the sandboxed ad network and checks what the controller
 * tells the game. A test scripts `config`, starts the controller with MakeStarted(), requests an
 * advertisement and lets time run past its close. It then reads the fixture's counters (gave,
 * cancelled, noVideo), the trace and the analytics events. The parameterised suites run the same
 * request under several network outcomes and with the cooldown flag off and on. Settings changed
 * once the controller is running go through sdk().script() or the controller's own switches.
 */
#include "AdControllerFixture.h"
#include "adkit/ads/AdConstants.h"
#include "engine/core/Preferences.h"

#include <optional>

namespace {

using adkit::AdConstants;
using adkit::AdController;
using Kind = AdController::AdType;
using services::Outcome;

class RewardedTest : public testing_support::AdControllerFixture {
protected:
    void SetUp() override {
        AdControllerFixture::SetUp();
        config.adMediation.rewarded.latency = 0.0;  // available again the frame after start-up or a close
    }
    // From the request through the close (and a frame more, for a reward notice that comes late).
    void Watch(Kind kind = Kind::REWARDED) {
        ads->ShowAd(kind);
        RunFor(config.adMediation.showLatency + config.adMediation.rewarded.viewSeconds + 0.1);
    }
    // The order has to match OutcomeCase::outcomes, because the two vectors are compared by
    // position: {0, 1, 0} means one cancellation.
    std::vector<int> Outcomes() const { return {gave, cancelled, noVideo}; }
};

struct OutcomeCase {
    const char* name;
    std::optional<Outcome> show;  // none: the network has no rewarded fill at all
    std::vector<int> outcomes;    // gave, cancelled, no video
    const char* decision;         // the decision line, when the advertisement closed
};

class RewardedOutcome : public RewardedTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(RewardedOutcome, EachRequestEndsInExactlyOneOutcome) {
    const OutcomeCase& c = GetParam();
    // The script goes into `config` before MakeStarted(), so the first load at start-up already
    // follows it.
    if (c.show)
        config.adMediation.rewarded.show = {*c.show};
    else
        config.adMediation.rewarded.available = false;
    MakeStarted();
    Watch();
    EXPECT_EQ(Outcomes(), c.outcomes);
    // Adding both decision lines catches a request that is decided twice, once each way. The check
    // below then tells which of the two decisions it was.
    EXPECT_EQ(Logged("DecideForReward GaveReward") + Logged("DecideForReward CancelReward"), c.decision ? 1 : 0);
    if (c.decision) {
        EXPECT_EQ(Logged(c.decision), 1);
    }
    // Whatever happened, the game's sound is back on and nothing is covering the game.
    EXPECT_FALSE(AdConstants::resumeFromAds);
    EXPECT_FALSE(sdk().fullScreenShowing());
}

// In CloseThenReward the reward notice comes after the close has already settled the matter, so
// the result is {0, 1, 0}: cancelled, not given. ShowFailed and NoneAvailable reach no decision at
// all; their decision text is null and noVideo alone counts.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedOutcome,
    testing::Values(OutcomeCase{"RewardThenClose", Outcome{"reward", {}}, {1, 0, 0}, "DecideForReward GaveReward"},
                    OutcomeCase{
                        "CloseThenReward", Outcome{"rewardAfterClose", {}}, {0, 1, 0}, "DecideForReward CancelReward"},
                    OutcomeCase{"ClosedEarly", Outcome{"noReward", {}}, {0, 1, 0}, "DecideForReward CancelReward"},
                    OutcomeCase{"ShowFailed", Outcome::Fail("Timeout"), {0, 0, 1}, nullptr},
                    OutcomeCase{"NoneAvailable", std::nullopt, {0, 0, 1}, nullptr}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(RewardedTest, ARequestWithinTheRewardDelayOfTheLastCloseFindsNone) {
    MakeStarted();
    Watch();
    ASSERT_EQ(gave, 1);
    const services::WallTime closed = ads->currentTime_Rewarded;
    // The network has fill again by now, so the refusal below can come from the controller's delay
    // and not from a missing advertisement.
    ASSERT_TRUE(sdk().IsRewardedAvailable());

    // Half a second after the close is still inside the delay. The request counts as no video and
    // does not reach the network.
    RunUntilClock(closed, 0.5);
    Clear();
    ads->ShowAd(Kind::REWARDED);
    EXPECT_EQ(noVideo, 1);
    EXPECT_EQ(Calls("showRewarded"), 0);

    // The delay is over, and the other rewarded kind is asked for: both end in the same
    // showRewarded call. The refused request made none, so the expected count of 1 belongs to this
    // one.
    RunUntilClock(closed, AdConstants::AdDelayReward);
    ads->ShowAd(Kind::REWARDED_INTERSTITIAL);
    EXPECT_EQ(Calls("showRewarded"), 1);
}

TEST_F(RewardedTest, TheRewardedSwitchOffMeansNoneIsAvailable) {
    MakeStarted();
    // Set after the start, so the switch has to take effect on a controller that is already
    // running and has fill.
    AdConstants::showRewardedAd = false;
    Watch();
    EXPECT_EQ(Outcomes(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(Calls("showRewarded"), 0);
}

TEST_F(RewardedTest, RemovingAdvertisementsKeepsRewardedOnes) {
    Install(config);
    // The preference has to be in place before MakeStarted(), so that the controller starts up
    // with advertisements removed.
    world->prefs().SetInt("ADS_KEY", 0);
    MakeStarted();
    Watch();
    EXPECT_EQ(gave, 1);
}

TEST_F(RewardedTest, AShowTurnsTheSoundOffUntilTheCloseAndReportsTheFunnel) {
    std::vector<bool> sound;
    // Subscribed before the start, so a sound notice raised during start-up would also land in the
    // list and break the comparison with {false} below.
    AdController::updateGameSoundMethod.Subscribe(this, [&](bool on) { sound.push_back(on); });
    MakeStarted();
    ads->ShowAd(Kind::REWARDED);
    EXPECT_TRUE(AdConstants::resumeFromAds);
    EXPECT_FALSE(AdConstants::sawRewarded);
    EXPECT_EQ(sound, std::vector<bool>{false});
    // Long enough for the show to open, play and close, which is what turns the sound on again.
    RunFor(6);
    EXPECT_EQ(sound, (std::vector<bool>{false, true}));
    EXPECT_TRUE(AdConstants::IsAdWasShowing);
    EXPECT_TRUE(AdConstants::sawRewarded) << "kept until the next request";
    EXPECT_EQ(Events("ad_rewarded").size(), 1u);
    // The values are compared letter for letter, the spelling "sucess" included, and in sequence:
    // the call first, the success second.
    EXPECT_EQ(Events("ad_analysis"), (std::vector<std::string>{"ad_analysis rewarded_analysis=rewarded_showcall",
                                                               "ad_analysis rewarded_analysis=rewarded_sucess"}));
}

TEST_F(RewardedTest, AFailureIsCountedUntilFillReturnsAndReportedInTheNetworksWords) {
    config.adMediation.rewarded.show = {Outcome::Fail("Ad Show Timeout")};
    MakeStarted();
    sdk().script().rewarded.latency = 1.0;  // time to look before fill returns
    ads->ShowAd(Kind::REWARDED);
    // Stops 0.01 s after the failure. The reload now takes 1 s, so the retry count can be seen at
    // 1; the further 1.0 s below carries the clock just past the new fill, which puts the count
    // back to 0.
    RunFor(config.adMediation.showLatency + 0.01);
    EXPECT_EQ(ads->rewardedRetryAttempt, 1);
    EXPECT_EQ(noVideo, 1);
    EXPECT_EQ(Logged("-------- Rewarded ad failed to display --------"), 1);
    // The network's text is put in lower case, its spaces become underscores and the kind goes in
    // front: "Ad Show Timeout" gives rewarded_ad_show_timeout.
    EXPECT_EQ(Events("ad_analysis").back(), "ad_analysis ad_analysis_error=rewarded_ad_show_timeout");
    RunFor(1.0);
    ASSERT_TRUE(sdk().IsRewardedAvailable());
    EXPECT_EQ(ads->rewardedRetryAttempt, 0);
    EXPECT_EQ(Logged("-------- Rewarded ad loaded --------"), 2);  // at start-up and now
}

TEST_F(RewardedTest, ANotAvailableRequestReportsItsFailureText) {
    config.adMediation.rewarded.available = false;
    MakeStarted();
    ads->ShowRewardedAd();
    EXPECT_EQ(Logged("-------- Rewarded Ad is not ready yet --------"), 1);
    // One refused request leaves three events in this order: the call, the failure and then the
    // error text.
    EXPECT_EQ(Events("ad_analysis"),
              (std::vector<std::string>{"ad_analysis rewarded_analysis=rewarded_showcall",
                                        "ad_analysis rewarded_analysis=rewarded_fail",
                                        "ad_analysis ad_analysis_error=rewarded_ad_not_ready_yet_return_from_ac"}));
}

class RewardResetsCooldown : public RewardedTest, public testing::WithParamInterface<bool> {};

TEST_P(RewardResetsCooldown, AGrantedRewardRestartsTheInterstitialCooldownOnlyWhenSet) {
    const bool reset = GetParam();
    MakeStarted(
        Options().Cooldown(30).Designer([reset](AdController& c) { c.shouldResetIntersititialTimeOnReward = reset; }));
    // 31 s outlasts the 30 s cooldown, so an interstitial would be allowed now. Whether it still
    // is after the reward depends on the flag alone.
    RunFor(31);
    Watch();
    ASSERT_EQ(gave, 1);
    Clear();
    ads->ShowAd(Kind::INTERSTITIAL);
    EXPECT_EQ(Calls("showInterstitial"), reset ? 0 : 1);
    EXPECT_EQ(Logged("Interstitial Cooldown"), reset ? 1 : 0);
    // After a reset the cooldown counts from the new currentTime_Interstitial. The refused request
    // made no network call, so the show 30 s later brings the count to 1.
    if (reset) {
        RunUntilClock(ads->currentTime_Interstitial, 30);
        ads->ShowAd(Kind::INTERSTITIAL);
        EXPECT_EQ(Calls("showInterstitial"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Flag, RewardResetsCooldown, testing::Bool());

}  // namespace
