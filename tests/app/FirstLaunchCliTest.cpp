/*
 * Plays the shipped first-launch scenario twice through the real binary on one data folder and
 * judges both runs by their traces alone. Run starts the process and parses the trace it leaves;
 * Times and ScenesLoaded narrow the parsed lines to timestamps and scene indices, which the test
 * then compares. The order matters: the second run's expectations rest on the consent and the
 * touch the first run left in the folder, so the two cannot be swapped or given separate folders.
 */
#include "engine/core/Json.h"
#include "SkywormBinary.h"
#include "TraceReader.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The app from its very first launch, through the shipped binary: consent, start-up, game.
class FirstLaunchCli : public ::testing::Test {
protected:
    using Line = testing_support::TraceLine;
    // One run of the first-launch scenario on the test's data folder, which later runs reuse.
    std::vector<Line> Run() {
        // EXPECT is used because an ASSERT can only return from a void function. Both runs write
        // to the same trace path, so the lines are read here, before another run replaces them.
        EXPECT_EQ(testing_support::RunSkyworm("--headless --scenario " +
                                                  testing_support::ShippedScenario("first_launch.json") + " --trace " +
                                                  (dir / "trace.jsonl").string() + " --data-dir " + dir.path().string(),
                                              "/dev/null", "/dev/null"),
                  0);
        return testing_support::TraceReader::FromFile(dir / "trace.jsonl").lines();
    }
    // Gives the rt of the matching lines in trace order, so the size counts calls and an index
    // picks one of them. An empty event matches whatever event a line carries.
    static std::vector<double> Times(const std::vector<Line>& trace, const std::string& service,
                                     const std::string& name, const std::string& event = "") {
        std::vector<double> out;
        for (const Line& l : trace)
            if (l.service == service && l.name == name && (event.empty() || l.args.value("event", "") == event))
                out.push_back(l.rt);
        return out;
    }
    static std::vector<int> ScenesLoaded(const std::vector<Line>& trace) {
        std::vector<int> out;
        for (const Line& l : trace)
            if (l.service == "scene" && l.name == "loaded") out.push_back(l.args["index"].get<int>());
        return out;
    }

    engine::test::TempDir dir;
};

TEST_F(FirstLaunchCli, TheFirstRunGoesThroughConsentAndStartUpAndTheSecondSkipsConsentAndShowsAnAppOpenAd) {
    const auto first = Run();
    EXPECT_EQ(ScenesLoaded(first), (std::vector<int>{0, 1, 2}));
    // With the scenes loaded as 0, 1, 2, position 1 is the start-up scene and position 2 the game.
    const double startUp = Times(first, "scene", "loaded")[1];
    const double game = Times(first, "scene", "loaded")[2];
    EXPECT_EQ(Times(first, "consent", "showForm").size(), 1u);
    EXPECT_EQ(Times(first, "mobile_ads", "initialize").size(), 2u) << "the consent scene's and the start-up manager's";
    EXPECT_FALSE(Times(first, "ad_mediation", "loadInterstitial").empty());
    EXPECT_FALSE(Times(first, "ad_mediation", "loadBanner").empty());
    EXPECT_EQ(Times(first, "remote_config", "allValues").size(), 1u) << "one fetch, dispatched";
    EXPECT_NEAR(game - startUp, 6.0, 0.1) << "two waits of 3 s";
    EXPECT_FALSE(Times(first, "analytics", "logEvent", "Levels").empty());
    const auto session = Times(first, "analytics", "logEvent", "Session_1_Minutes");
    ASSERT_EQ(session.size(), 1u);
    EXPECT_NEAR(session[0] - startUp, 61.5, 0.1) << "counted from the start-up scene's first frame";
    EXPECT_TRUE(Times(first, "mobile_ads", "showAppOpen").empty()) << "nobody had touched the game before";
    int controllers = 0;
    // Each comparison adds 0 or 1, so the sum counts the log lines with exactly this message.
    for (const Line& l : first)
        controllers += l.service == "log" && l.args.value("message", "") == "Start adcontroller";
    EXPECT_EQ(controllers, 1);

    const auto second = Run();
    EXPECT_EQ(ScenesLoaded(second), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Times(second, "consent", "requestInfoUpdate").empty());
    const auto shown = Times(second, "mobile_ads", "showAppOpen");
    // The return to the foreground later in the run shows one more, an app-open advertisement having opened.
    ASSERT_EQ(shown.size(), 2u) << "the first run's touch allows app-open advertisements";
    // The start-up ends when scene 2 loads, so the first of the two advertisements must carry an
    // earlier time than that.
    EXPECT_LT(shown[0], Times(second, "scene", "loaded")[2]) << "shown during the start-up";
}

}  // namespace
