// The kit under sandbox faults, through the shipped binary: networks that take seconds to answer,
// notices that arrive while the app is in the background, a fetch that never ends, a consent or
// mobile-ads network that never answers, the device's network dropping and coming back. In every
// case the autopilot still wins levels after the fault, and the trace shows how the kit reacted.
#include "engine/core/Json.h"
#include "engine/core/SqlitePreferences.h"
#include "TempDir.h"
#include "TraceReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

namespace {

using Line = testing_support::TraceLine;

// The fault runs' questions of a trace, on top of the shared reader.
class Trace : public testing_support::TraceReader {
public:
    explicit Trace(const std::filesystem::path& file) : TraceReader(FromFile(file)) {}

    // A logged text, anywhere in the run.
    bool LoggedPart(const std::string& part) const { return !LogsWith(part).empty(); }
    // Levels the player won from real time `from` on.
    int LevelsWon(double from) const {
        return static_cast<int>(std::count_if(lines().begin(), lines().end(), [from](const Line& l) {
            return l.rt >= from && l.name == "logEvent" && l.args.value("event", "") == "Levels" &&
                   l.args.contains("params") && l.args["params"].contains("LevelEnded");
        }));
    }
};

class FaultsTest : public ::testing::Test {
protected:
    // A first launch with the autopilot flying from the first level on, for `seconds` of real time.
    Trace Run(const std::string& services, const std::string& steps = "", double seconds = 120,
              const std::string& prefs = "{}") {
        const std::string scenario = R"({"version": 1, "seed": 21, "maxSeconds": )" + std::to_string(seconds) +
                                     R"(, "prefs": )" + prefs + R"(, "services": )" + services +
                                     R"(, "steps": [{"at": 0.1, "do": "autopilot", "on": true})" + steps +
                                     R"(, {"at": )" + std::to_string(seconds) + R"(, "do": "wait"}]})";
        std::ofstream(dir / "scenario.json") << scenario;
        const std::string command = std::string(SKYWORM_BINARY) + " --headless --scenario " +
                                    (dir / "scenario.json").string() + " --data-dir " + (dir / "data").string() +
                                    " --trace " + (dir / "trace.jsonl").string() + " >" + (dir / "out.txt").string() +
                                    " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << scenario;
        return Trace(dir / "trace.jsonl");
    }
    // When the game scene came up, or a failure when it never did.
    static double GameSceneLoaded(const Trace& trace) {
        auto loaded = trace.First("scene", "loaded", 0, [](const Line& l) { return l.args["name"] == "Game"; });
        EXPECT_TRUE(loaded) << "the game scene never loaded";
        return loaded ? loaded->rt : 1e9;
    }
    // Real seconds from the first `request` to the first `notice` after it.
    static double Between(const Trace& trace, const std::string& service, const std::string& request,
                          const std::string& notice) {
        auto asked = trace.First(service, request);
        if (!asked) return -1;
        auto answered = trace.First(service, notice, asked->rt);
        return answered ? answered->rt - asked->rt : -1;
    }

    engine::test::TempDir dir;
};

TEST_F(FaultsTest, NetworksThatTakeSecondsAreWaitedFor) {
    const Trace trace = Run(R"({
        "mediation": {"initLatency": 6, "showLatency": 2},
        "banner": {"latency": 5}, "interstitial": {"latency": 5}, "rewarded": {"latency": 5},
        "mobileAds": {"initLatency": 6}, "appOpen": {"latency": 5},
        "consent": {"latency": 4, "formSeconds": 3},
        "analytics": {"latency": 5}, "remoteConfig": {"latency": 8}, "review": {"latency": 4}})");
    // Each answer came when the network sent it, and the kit carried on from there.
    EXPECT_NEAR(Between(trace, "consent", "requestInfoUpdate", "onInfoUpdated"), 4, 0.05);
    EXPECT_NEAR(Between(trace, "consent", "loadForm", "onFormLoaded"), 4, 0.05);
    EXPECT_NEAR(Between(trace, "ad_mediation", "start", "onInitializationCompleted"), 6, 0.05);
    EXPECT_NEAR(Between(trace, "ad_mediation", "loadBanner", "onBannerLoaded"), 5, 0.05);
    EXPECT_NEAR(Between(trace, "remote_config", "fetch", "onFetchDone"), 8, 0.05);
    EXPECT_TRUE(trace.First("ad_mediation", "displayBanner"));
    EXPECT_TRUE(trace.First("consent", "onFormDismissed"));
    EXPECT_FALSE(trace.LoggedPart("No answer from")) << "no answer within the timeout was given up on";
    EXPECT_GT(trace.LevelsWon(GameSceneLoaded(trace)), 0);
}

TEST_F(FaultsTest, NoticesThatArriveInTheBackgroundAreTakenOnReturn) {
    // An earlier run's touch allows app-open advertisements; everything answers slowly enough
    // that the answers to the game scene's first requests come while the app is away.
    const Trace trace = Run(R"({"banner": {"latency": 4}, "interstitial": {"latency": 4}, "appOpen": {"latency": 4},
                                "remoteConfig": {"latency": 4}})",
                            R"(, {"at": 10, "do": "app", "state": "background"},
                                 {"at": 30, "do": "app", "state": "foreground"})",
                            140, R"({"AppOpenCheck_": 1, "GoogleAppTracking": 1})");
    ASSERT_LT(GameSceneLoaded(trace), 10) << "the game scene should be up before the app goes away";
    int noticesAway = 0;
    for (const Line& l : trace.lines())
        noticesAway += l.rt > 10 && l.rt < 30 && l.name.starts_with("on") && l.service != "network";
    EXPECT_GT(noticesAway, 0) << "nothing arrived while the app was away";
    // The networks hear of the pause and of the return.
    EXPECT_TRUE(
        trace.First("ad_mediation", "setAppPaused", 10, [](const Line& l) { return l.args["paused"] == true; }));
    EXPECT_TRUE(trace.First("mobile_ads", "onAppStateChanged", 10,
                            [](const Line& l) { return l.args["state"] == "background"; }));
    auto back =
        trace.First("ad_mediation", "setAppPaused", 30, [](const Line& l) { return l.args["paused"] == false; });
    ASSERT_TRUE(back);
    EXPECT_LT(back->rt, 30.1);
    EXPECT_TRUE(trace.First("game_analytics", "custom", 30,
                            [](const Line& l) { return l.args["event"] == "user_foreground"; }));
    // The return may bring an app-open advertisement; the game goes on after it.
    EXPECT_TRUE(trace.First("mobile_ads", "showAppOpen", 30));
    EXPECT_GT(trace.LevelsWon(30), 0);
}

TEST_F(FaultsTest, AFetchThatNeverEndsLeavesTheDefaultsInForce) {
    const Trace trace = Run(R"({"remoteConfig": {"latency": 86400}})");
    ASSERT_TRUE(trace.First("remote_config", "fetch"));
    EXPECT_FALSE(trace.First("remote_config", "onFetchDone"));
    EXPECT_FALSE(trace.First("remote_config", "activate")) << "nothing fetched, nothing to activate";
    EXPECT_FALSE(trace.LoggedPart("Remote data loaded"));
    // The interstitials still come, on the built-in cooldown.
    EXPECT_TRUE(trace.First("ad_mediation", "showInterstitial"));
    EXPECT_GT(trace.LevelsWon(GameSceneLoaded(trace)), 0);
}

TEST_F(FaultsTest, ANetworkThatNeverAnswersAtStartUpIsGivenUpOnAfterItsTimeout) {
    struct Case {
        const char* name;
        const char* services;
        const char* service;
        const char* request;
    };
    const Case cases[] = {
        {"consent", R"({"consent": {"latency": 86400}})", "consent", "requestInfoUpdate"},
        {"mobile ads", R"({"mobileAds": {"initLatency": 86400}})", "mobile_ads", "initialize"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir / "data");
        const Trace trace = Run(c.services);
        auto asked = trace.First(c.service, c.request);
        ASSERT_TRUE(asked) << c.name;
        EXPECT_TRUE(trace.LoggedPart("No answer from")) << c.name;
        // The consent scene hands over ten seconds after the question, with consent given to the
        // mediation network as on every path, and the form is due again at the next start.
        auto next = trace.First("scene", "loaded", 0, [](const Line& l) { return l.args["index"] == 1; });
        ASSERT_TRUE(next) << c.name;
        EXPECT_NEAR(next->rt - asked->rt, 10, 0.1) << c.name;
        EXPECT_TRUE(trace.First("ad_mediation", "setConsent", 0, [](const Line& l) {
            return l.args["granted"] == true;
        })) << c.name;
        EXPECT_NE(engine::SqlitePreferences::Open(dir / "data" / "prefs.db")->GetInt("GoogleAppTracking"), 1) << c.name;
        EXPECT_GT(trace.LevelsWon(GameSceneLoaded(trace)), 0) << c.name;
    }
}

TEST_F(FaultsTest, ANetworkDropFreezesTheGameBehindThePanelUntilItReturns) {
    const Trace trace = Run("{}", R"(, {"at": 30, "do": "network", "state": "none"},
                                      {"at": 50, "do": "network", "state": "wifi"})",
                            140);
    ASSERT_LT(GameSceneLoaded(trace), 30);
    // The watcher sees the drop within its 5-second period and freezes game time; it sees the
    // return as late, and game time runs on from where it stopped.
    auto seen = trace.First("network", "reachability", 30, [](const Line& l) { return l.args["result"] == "none"; });
    ASSERT_TRUE(seen);
    EXPECT_LE(seen->rt, 35.01);
    auto back = trace.First("network", "reachability", 50, [](const Line& l) { return l.args["result"] == "wifi"; });
    ASSERT_TRUE(back);
    EXPECT_LE(back->rt, 55.01);
    for (const Line& l : trace.lines()) {
        if (l.rt > seen->rt && l.rt <= back->rt) {
            EXPECT_DOUBLE_EQ(l.t, seen->t) << l.service << " " << l.name;
        }
    }
    const Line& last = trace.lines().back();
    EXPECT_NEAR(last.t - seen->t, last.rt - back->rt, 0.05) << "game time runs at its own pace again";
    EXPECT_GT(trace.LevelsWon(back->rt), 0);
}

}  // namespace
