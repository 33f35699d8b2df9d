// A long headless run of the whole game, start-up scenes included: QA wins and losses and rewarded
// skips mixed, with the sandbox networks failing loads and shows and paying rewards after the close.
// After it the counters add up, resident memory is where it was after the first 50 levels, and (in
// the asan build) LeakSanitizer finds nothing when the process ends. SKYWORM_SOAK_LEVELS sets the
// number of levels (default 100; scripts/reliability runs 1000).
#include "app/GameSetup.h"
#include "app/GameWiring.h"
#include "app/headless/HeadlessRun.h"
#include "app/headless/ScenarioReader.h"
#include "app/headless/StepRegistry.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Preferences.h"
#include "engine/scene/World.h"
#include "services/BuildSettings.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SKYWORM_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYWORM_UNDER_ASAN 1
#endif
#endif

namespace {

constexpr int kFirstLevels = 50;
// Real seconds: the game scene is up after consent and start-up; a level restarts 3 s after its
// end; a rewarded advertisement takes 0.1 s to open and 5 s to watch.
constexpr double kFirstStep = 12.0;
constexpr double kLevelStep = 4.0;
constexpr double kSkipStep = 7.0;

int Levels() {
    const char* env = std::getenv("SKYWORM_SOAK_LEVELS");
    return env ? std::max(kFirstLevels + 1, std::atoi(env)) : 100;
}

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// One outcome list per script, long enough that every request of the run takes its own: the
// sandboxes repeat the last outcome once a list is used up.
std::string Cycle(std::initializer_list<const char*> pattern, int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += std::string(i ? ", \"" : "\"") + pattern.begin()[i % pattern.size()] + "\"";
    return out + "]";
}

struct Plan {
    std::string scenario;
    int wins = 0, losses = 0, skipClicks = 0;
};

// Level i: a win, a loss or a skip, in a pattern with no period shared by the ad outcomes.
Plan MakePlan(int levels) {
    Plan plan;
    std::ostringstream s;
    s << R"({"version": 1, "seed": 7, "services": {)"
      << R"("banner": {"load": )" << Cycle({"fail:No Fill", "ok"}, levels) << "},"
      << R"("interstitial": {"load": )" << Cycle({"ok", "fail:No Fill", "ok", "fail:Timeout"}, levels)
      << R"(, "show": )" << Cycle({"ok", "ok", "fail:Show failed"}, levels) << "},"
      << R"("rewarded": {"available": true, "show": )"
      << Cycle({"reward", "rewardAfterClose", "fail:Timeout", "reward", "noReward"}, levels) << "},"
      << R"("gameAnalytics": {"initialized": "onStart"}}, "steps": [)";
    double at = kFirstStep;
    for (int i = 0; i < levels; ++i) {
        const int kind = (i * 7) % 11;  // 0-6 win, 7-8 lose, 9-10 skip
        if (i) s << ", ";
        if (kind <= 6) {
            s << R"({"at": )" << at << R"(, "do": "level", "result": "win"})";
            ++plan.wins;
            at += kLevelStep;
        } else if (kind <= 8) {
            s << R"({"at": )" << at << R"(, "do": "level", "result": "lose"})";
            ++plan.losses;
            at += kLevelStep;
        } else {
            s << R"({"at": )" << at << R"(, "do": "click", "target": "skipBtn"})";
            ++plan.skipClicks;
            at += kSkipStep;
        }
        if (i + 1 == kFirstLevels) s << R"(, {"at": )" << at - 0.5 << R"(, "do": "probe"})";
    }
    // Time for the last level's successor to start, then the closing reading.
    s << R"(, {"at": )" << at << R"(, "do": "probe"}]})";
    plan.scenario = s.str();
    return plan;
}

TEST(SoakTest, LongPlayKeepsMemoryFlatAndTheCountersAddUp) {
    engine::Status wired = app::WireGame(app::ContentFolder());
    ASSERT_TRUE(wired) << wired.error();
    const app::GameSetup& game = app::GameSetup::Registered();
    app::StepRegistry steps = app::StepRegistry::WithBuiltIns();
    game.addSteps(steps);
    std::vector<size_t> resident;
    steps.Add("probe", {[](engine::StrictObject&) { return true; },
                        [&resident](app::HeadlessRun&, const engine::Json&) { resident.push_back(ResidentBytes()); }});

    auto build = services::BuildSettings::Load(services::BuildSettings::DefaultFile());
    ASSERT_TRUE(build) << build.error();
    const int levels = Levels();
    const Plan plan = MakePlan(levels);
    auto scenario = app::ScenarioReader(steps, *build).ReadText(plan.scenario);
    ASSERT_TRUE(scenario) << scenario.error();

    engine::test::TempDir dir;
    engine::DataFolder::Set(dir.path());  // the input records go here too
    app::HeadlessRun::Options o;
    o.scenario = std::move(*scenario);
    o.build = *build;
    o.dataDir = dir.path();
    o.traceFile = "/dev/null";  // the trace's lines are counted as they go
    app::HeadlessRun run(std::move(o), steps, game);
    engine::Status started = run.Start();
    ASSERT_TRUE(started) << started.error();
    std::map<std::string, int> notices;
    run.sandbox().trace()->SetLineSink([&notices](const std::string& line) {
        for (const char* name : {"onInterstitialLoadFailed", "onInterstitialShowFailed", "onRewardedShowFailed",
                                 "onRewardedRewarded", "onRewardedClosed", "onBannerLoadFailed"})
            if (line.find(std::string("\"name\":\"") + name + "\"") != std::string::npos) ++notices[name];
    });
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run.RunToEnd(), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::map<std::string, int> events;
    int lastStarted = 0;
    for (const auto& e : run.sandbox().analytics().events()) {
        if (e.name == "Levels" && !e.parameters.empty()) {
            ++events[e.parameters[0].name];
            if (e.parameters[0].name == "LevelStarted")
                lastStarted = static_cast<int>(std::get<int64_t>(e.parameters[0].value));
        } else {
            ++events[e.name];
        }
    }
    const int skipped = events["RA_LevelSkipped"];
    EXPECT_EQ(events["LevelEnded"], plan.wins);
    EXPECT_EQ(events["LevelLost"], plan.losses);
    EXPECT_GT(skipped, 0);
    EXPECT_LT(skipped, plan.skipClicks) << "some skips should have been refused by the faults";
    // Every end of a level starts exactly one more; the last one is being played.
    EXPECT_EQ(events["LevelStarted"], 1 + events["LevelEnded"] + events["LevelLost"] + skipped);
    const int levelUi = run.world().prefs().GetInt("levelNo_UI", 1);
    EXPECT_EQ(levelUi, events["LevelEnded"] + skipped + 1);
    EXPECT_EQ(lastStarted, levelUi);
    // The faults did happen.
    for (const char* name : {"onInterstitialLoadFailed", "onRewardedShowFailed", "onBannerLoadFailed"})
        EXPECT_GT(notices[name], 0) << name;
    EXPECT_GT(notices["onRewardedRewarded"], skipped) << "rewards after the close pay nothing";

    ASSERT_EQ(resident.size(), 2u);
    const double ratio = static_cast<double>(resident[1]) / static_cast<double>(resident[0]);
    std::printf(
        "[ soak ] %d levels (%d won, %d lost, %d skipped of %d asked) in %.1f s, %.1f levels/s; resident "
        "%.1f MB after %d levels, %.1f MB at the end (%+.1f%%)\n",
        levels, events["LevelEnded"], events["LevelLost"], skipped, plan.skipClicks, seconds, levels / seconds,
        resident[0] / 1048576.0, kFirstLevels, resident[1] / 1048576.0, (ratio - 1.0) * 100.0);
#ifndef SKYWORM_UNDER_ASAN
    // Under AddressSanitizer freed memory waits in quarantine; LeakSanitizer is the check there.
    EXPECT_LT(ratio, 1.10) << "resident memory grew by more than a tenth after the first " << kFirstLevels << " levels";
#endif
}

}  // namespace
