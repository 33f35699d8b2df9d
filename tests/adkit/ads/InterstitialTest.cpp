/*
 * Follows an interstitial from the request through readiness, cooldown, showing and close to the
 * loading of the next one, with the retries after failed loads. The tests script the network's
 * answers, move the sandbox clock and compare the calls, log lines and analytics events left
 * behind. Two pieces of controller state steer the requests: isInterstitialAdisbeingLoaded holds
 * back a second load while one is pending, and currentTime_Interstitial is the moment the cooldown
 * is counted from. Scripted outcomes go into `config` before the controller is made; a later
 * change goes to the running network's script.
 */
#include "AdControllerFixture.h"
#include "adkit/ads/AdConstants.h"
#include "engine/core/Preferences.h"

namespace {

using adkit::AdConstants;
using adkit::AdController;
using Kind = AdController::AdType;
using services::Outcome;

class InterstitialTest : public testing_support::AdControllerFixture {
protected:
    // The network calls a request made, in order.
    std::vector<std::string> CallsMade() const {
        std::vector<std::string> out;
        for (const Line& l : Parsed())
            if (l.service == "ad_mediation") out.push_back(l.name);
        return out;
    }
    // Shows one interstitial to its close; returns when the close was heard.
    void ShowToClose() {
        // The wait is built from the configured latency and viewing time plus a 0.05 margin, so it
        // follows changes to the script. A fatal assertion in here ends only this helper, and the
        // calling test carries on.
        ads->ShowAd(Kind::INTERSTITIAL);
        ASSERT_TRUE(sdk().fullScreenShowing());
        RunFor(config.adMediation.showLatency + config.adMediation.interstitial.viewSeconds + 0.05);
        ASSERT_FALSE(sdk().fullScreenShowing());
    }
};

TEST_F(InterstitialTest, ShowAdAndLoadAdRouteEachKind) {
    using V = std::vector<std::string>;
    // `show` and `load` are the complete lists of network calls expected from ShowAd and LoadAd;
    // an empty list means the request must not reach the network at all.
    struct Case {
        Kind kind;
        bool adsOn;
        V show, load;
    };
    const V interstitial{"isInterstitialReady", "loadInterstitial"};
    const V rewarded{"isRewardedAvailable"};
    const V load{"loadInterstitial"};
    const Case cases[] = {
        {Kind::STATIC, true, interstitial, load},
        {Kind::INTERSTITIAL, true, interstitial, load},
        {Kind::REWARDED, true, rewarded, {}},
        {Kind::REWARDED_INTERSTITIAL, true, rewarded, {}},
        {Kind::NO_AD, true, {}, {}},
        {Kind::OPEN_AD, true, {}, {}},
        {Kind::OPEN_AD_MAX, true, {}, {}},
        {Kind::INTERSTITIAL_LIMITED, true, {}, {}},
        // Removing advertisements keeps the rewarded ones, which the player asks for.
        {Kind::INTERSTITIAL, false, {}, {}},
        {Kind::STATIC, false, {}, {}},
        {Kind::REWARDED, false, rewarded, {}},
    };
    Make();  // never started: no answer ever comes, so every case begins from the same state
    for (const Case& c : cases) {
        world->prefs().SetInt("ADS_KEY", c.adsOn ? 1 : 0);
        // No answer arrives to clear this flag, and while it is set a request sends no further
        // load. Left over from the case before, it would cut {"isInterstitialReady",
        // "loadInterstitial"} down to the first call.
        ads->isInterstitialAdisbeingLoaded = false;
        Clear();
        ads->ShowAd(c.kind);
        EXPECT_EQ(CallsMade(), c.show) << "ShowAd " << static_cast<int>(c.kind) << " ads " << c.adsOn;
        // The ShowAd above may have just set the flag again, which would keep LoadAd from sending
        // its load.
        ads->isInterstitialAdisbeingLoaded = false;
        Clear();
        ads->LoadAd(c.kind);
        EXPECT_EQ(CallsMade(), c.load) << "LoadAd " << static_cast<int>(c.kind) << " ads " << c.adsOn;
    }
    // Interstitials asked for with advertisements removed report nothing either: only the two
    // asked for with advertisements on sent their request and their failure.
    const auto funnel = Events("ad_analysis");
    // Two cases times two events, the request and its failure, make 4. The error text that goes
    // with a failure is sent under ad_analysis_error, which this search does not match. The total
    // also relies on Clear() leaving the analytics events alone.
    EXPECT_EQ(std::count_if(funnel.begin(), funnel.end(),
                            [](const std::string& e) { return e.find("intersitial_analysis=") != std::string::npos; }),
              4);
}

TEST_F(InterstitialTest, CooldownRefusesAt29SecondsAndShowsAt30) {
    MakeStarted(Options().Cooldown(30));
    ASSERT_FALSE(ads->isInterstitialAdisbeingLoaded);  // loaded at start-up
    // The first cooldown runs from the controller's creation.
    ads->ShowAd(Kind::INTERSTITIAL);
    EXPECT_EQ(Logged("Interstitial Cooldown"), 1);
    // Moves past the cooldown that began at creation, so that the next showing goes through and
    // sets a new starting moment.
    RunFor(30);
    ShowToClose();
    // Both waits below are measured from this one moment. The refusal at 29 seconds must not move
    // it: if it did, the request at 30 would be only one second into a new cooldown and would be
    // refused too.
    const services::WallTime closed = ads->currentTime_Interstitial;

    RunUntilClock(closed, 29.0);
    Clear();
    ads->ShowAd(Kind::INTERSTITIAL);
    EXPECT_EQ(Logged("Interstitial Cooldown"), 1);
    EXPECT_EQ(Calls("showInterstitial"), 0);
    EXPECT_TRUE(sdk().IsInterstitialReady()) << "the refused interstitial stays loaded";

    // The limit itself is allowed: with a cooldown of 30, exactly 30 elapsed seconds is enough.
    RunUntilClock(closed, 30.0);
    Clear();
    ads->ShowAd(Kind::INTERSTITIAL);
    EXPECT_EQ(Logged("Interstitial Cooldown"), 0);
    EXPECT_EQ(Calls("showInterstitial"), 1);
}

// A refusal is neither a success nor a failure in the funnel: the request event goes out alone,
// unlike a request with nothing loaded, which also reports a failure and its text.
TEST_F(InterstitialTest, ACooldownRefusalReportsOnlyTheRequest) {
    MakeStarted(Options().Cooldown(30));
    ads->ShowAd(Kind::INTERSTITIAL);
    EXPECT_EQ(Events("ad_analysis"), std::vector<std::string>{"ad_analysis intersitial_analysis=intersitial_showcall"});
    EXPECT_TRUE(Events("ad_interstitial").empty());
}

TEST_F(InterstitialTest, WithoutTheHubThereIsNoCooldownAndNoFunnel) {
    MakeStarted(Options().NoHub());
    Clear();
    ads->ShowAd(Kind::INTERSTITIAL);
    EXPECT_EQ(Calls("showInterstitial"), 1);
    EXPECT_TRUE(sandbox->analytics().events().empty());
    // The controller may look for the hub several times in one request and each miss can log, so
    // only a minimum is fixed.
    EXPECT_GE(
        Logged("KeshAnalysisManager instance is null. Make sure the instance is initialized before accessing it."), 1);
}

// No frame runs, so the first load stays unanswered and its flag stays set. The second request
// still finds nothing ready and logs that, but sends no load: two log lines, one call.
TEST_F(InterstitialTest, TwoRequestsWhileNoneIsReadyAskForOneLoad) {
    Make();
    ads->ShowInterstitial();
    ads->ShowInterstitial();
    EXPECT_EQ(Calls("loadInterstitial"), 1);
    EXPECT_EQ(Logged("-------- Interstitial Ad is not ready yet --------"), 2);
    EXPECT_TRUE(ads->isInterstitialAdisbeingLoaded);
}

// The delay doubles from 2 seconds and stops growing at 64. The run lasts 62 seconds for the first
// five retries, 256 for four more at the limit, and 1 to spare: nine retries after the first load
// make ten loads and ten failures, hence the count of 10.
TEST_F(InterstitialTest, FailedLoadsAreRetriedWithoutLimitAndASuccessResetsTheCount) {
    config.adMediation.interstitial.load = {Outcome::Fail("No Fill")};
    MakeStarted();
    RunFor(2 + 4 + 8 + 16 + 32 + 64 * 4 + 1);
    const std::vector<double> times = Times("ad_mediation", "loadInterstitial");
    const std::vector<double> expected{2, 4, 8, 16, 32, 64, 64, 64, 64};
    // The loop reads one element beyond the index of `expected`, so the sizes have to agree before
    // it starts.
    ASSERT_EQ(times.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(times[i + 1] - times[i], expected[i], 0.05) << "retry " << i + 1;
    EXPECT_EQ(ads->interstitialRetryAttempt, 10);
    EXPECT_TRUE(ads->IsInvoking("LoadInterstitial"));

    // The eleventh load is already scheduled. It is at most 64 seconds away, so 64.1 covers it,
    // and its success sets the count back to 0.
    sdk().script().interstitial.load = {Outcome::Ok()};
    RunFor(64.1);
    EXPECT_EQ(ads->interstitialRetryAttempt, 0);
    EXPECT_FALSE(ads->isInterstitialAdisbeingLoaded);
    EXPECT_EQ(Logged("-------- Interstitial loaded --------"), 1);
}

TEST_F(InterstitialTest, AShownInterstitialTurnsTheSoundOffUntilItClosesThenLoadsTheNext) {
    std::vector<bool> sound;
    // Subscribed before start-up and never emptied, so the single `false` after the request also
    // shows that start-up itself does not switch the sound.
    AdController::updateGameSoundMethod.Subscribe(this, [&](bool on) { sound.push_back(on); });
    MakeStarted();
    Clear();
    ads->ShowAd(Kind::INTERSTITIAL);
    EXPECT_TRUE(AdConstants::resumeFromAds);
    EXPECT_EQ(sound, std::vector<bool>{false});
    RunFor(0.15);
    // This flag is false while the interstitial is on screen and turns true at its close, the
    // reverse of resumeFromAds, which is true from the request until the close.
    EXPECT_FALSE(AdConstants::IsAdWasShowing);
    RunFor(config.adMediation.interstitial.viewSeconds);
    EXPECT_FALSE(AdConstants::resumeFromAds);
    EXPECT_TRUE(AdConstants::IsAdWasShowing);
    EXPECT_EQ(sound, (std::vector<bool>{false, true}));
    EXPECT_EQ(Logged("-------- Game Sound => OFF --------"), 1);
    EXPECT_EQ(Logged("-------- Interstitial dismissed --------"), 1);
    EXPECT_EQ(Calls("loadInterstitial"), 1);
    EXPECT_EQ(Events("ad_interstitial").size(), 1u);
    EXPECT_EQ(Events("ad_analysis"), (std::vector<std::string>{"ad_analysis intersitial_analysis=intersitial_showcall",
                                                               "ad_analysis intersitial_analysis=intersitial_sucess"}));
}

// The log keeps the network's wording, while the event gets "intersitial_" in front, lower case,
// and underscores for spaces; the colon stays. A failed showing also ends as a close does:
// resumeFromAds is dropped, the sound comes back on and the next load is sent.
TEST_F(InterstitialTest, AShowFailureReportsTheNetworksWordsLowerCasedWithUnderscores) {
    config.adMediation.interstitial.show = {Outcome::Fail("Show Failed: Ad Expired")};
    MakeStarted();
    Clear();
    ads->ShowAd(Kind::INTERSTITIAL);
    RunFor(0.15);
    EXPECT_FALSE(AdConstants::resumeFromAds);
    EXPECT_EQ(Logged("-------- Interstitial failed to display with error code: Show Failed: Ad Expired --------"), 1);
    EXPECT_EQ(Logged("-------- Game Sound => ON --------"), 1);
    EXPECT_EQ(Calls("loadInterstitial"), 1);
    EXPECT_EQ(Events("ad_analysis"),
              (std::vector<std::string>{"ad_analysis intersitial_analysis=intersitial_showcall",
                                        "ad_analysis intersitial_analysis=intersitial_fail",
                                        "ad_analysis ad_analysis_error=intersitial_show_failed:_ad_expired"}));
}

// The three events are out as soon as the call returns, with no frame run, and in this order:
// request, failure, reason.
TEST_F(InterstitialTest, ANotReadyRequestReportsItsFailureText) {
    Make();
    ads->ShowInterstitial();
    EXPECT_EQ(
        Events("ad_analysis"),
        (std::vector<std::string>{"ad_analysis intersitial_analysis=intersitial_showcall",
                                  "ad_analysis intersitial_analysis=intersitial_fail",
                                  "ad_analysis ad_analysis_error=intersitial_ad_not_ready_yet_return_adcontroller"}));
}

// The same request with the switch on sends three events, so an empty list here is the switch's
// doing.
TEST_F(InterstitialTest, TheHubsSwitchSilencesTheFunnel) {
    Make();
    hub->sendAnalytics = false;
    ads->ShowInterstitial();
    EXPECT_TRUE(sandbox->analytics().events().empty());
}

}  // namespace
