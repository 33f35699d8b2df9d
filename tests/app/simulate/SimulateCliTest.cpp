/*
 * Runs the game's binary as a child process and checks its simulate command from the outside: exit
 * codes, error text and the files left in a run folder. A cohort file goes in, and sessions.jsonl,
 * summary.json and report.html come out; the tests hold these against each other, against replays
 * of single sessions, and against runs that were killed or split into shards. Each run through the
 * fixture replaces the output and error text of the one before, so a test must read them before it
 * starts the next.
 */
#include "SkywormBinary.h"
#include "app/simulate/SessionResult.h"
#include "engine/core/Json.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using app::simulate::TraceTally;
using testing_support::ReadText;
using testing_support::SplitLines;

// A small cohort that exercises every part of a session: two device classes, pilots of every skill,
// a network that drops, players who leave for the background, skip after losses and close rewarded
// videos early, fill below 1 and
// failing shows, and a short interstitial cooldown from remote configuration.
std::string SmallCohort(int players, int sessions, double minutes) {
    // The players, sessions and minutes are spliced in between pieces of raw JSON, so a cohort
    // plays players * sessions sessions: 25 and 2 give 50. The seed is fixed, which makes every
    // run of the same text comparable. The rates are high enough for short sessions to show
    // refusals, failures and skips, which the first test requires to be above zero; lowering them
    // can break it. The banner has no showFailureRate because that key is refused there.
    return R"({"version": 1, "name": "small", "seed": 11, "players": )" + std::to_string(players) +
           R"(, "sessionsPerPlayer": )" + std::to_string(sessions) + R"(,
        "hoursBetweenSessions": {"exponential": 6},
        "devices": [
            {"name": "Generic A1 2 GB", "class": "low-end", "share": 1,
             "device": {"os": "Android OS 9.0 / API-28", "model": "Generic A1", "systemMemoryMB": 2048, "graphicsMemoryMB": 512}},
            {"name": "Generic C3 8 GB", "class": "high-end", "share": 1,
             "device": {"systemMemoryMB": 8192, "graphicsMemoryMB": 2048, "battery": 0.9}}],
        "network": {"mix": {"wifi": 0.6, "carrier": 0.4}, "dropsPerHour": 6, "dropSeconds": {"uniform": [3, 8]}},
        "behaviour": {"pilotSkill": {"novice": 1, "casual": 1, "expert": 1},
                      "sessionMinutes": )" +
           std::to_string(minutes) + R"(, "skipAfterLoss": 0.5, "closeRewardedEarly": 0.3,
                      "backgroundChance": 0.5, "backgroundSeconds": {"uniform": [5, 15]}},
        "ads": {"interstitial": {"fillRate": 0.8, "showFailureRate": 0.1, "revenue": {"lognormal": [0.01, 0.4]}},
                "rewarded": {"fillRate": 0.9, "showFailureRate": 0.1},
                "appOpen": {"fillRate": 0.7, "revenue": {"uniform": [0.002, 0.006]}},
                "banner": {"fillRate": 0.9, "latency": {"uniform": [0.2, 2]}}},
        "remoteConfig": {"Interstitial_Cooldown": 15}})";
}

class SimulateCli : public ::testing::Test {
protected:
    // Returns the exit code. The tests expect 0 for success, 2 for arguments or cohort files that
    // are refused, and 1 for a run, merge or comparison that cannot be completed with what its
    // folders hold.
    int Run(const std::string& arguments) { return testing_support::RunSkyworm(arguments, dir / "out", dir / "err"); }
    std::string Err() const { return ReadText(dir / "err"); }
    fs::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete before a child process opens it. A file of the same name is overwritten.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    static std::vector<engine::Json> JsonLines(const fs::path& file) {
        std::vector<engine::Json> lines;
        for (const std::string& line : SplitLines(ReadText(file))) lines.push_back(engine::Json::parse(line));
        return lines;
    }
    static engine::Json ReadJson(const fs::path& file) { return engine::Json::parse(ReadText(file)); }

    engine::test::TempDir dir;
};

// Adds up in double even for counts; whole numbers of this size are exact in it, so the callers
// can compare counts for equality.
double Sum(const std::vector<engine::Json>& sessions, const std::function<double(const engine::Json&)>& of) {
    double s = 0;
    for (const engine::Json& j : sessions) s += of(j);
    return s;
}

TEST_F(SimulateCli, TheReportAddsUpToTheSessionLinesAndEverySessionReplaysToItsTrace) {
    const fs::path cohort = Write("cohort.json", SmallCohort(25, 2, 2.0));
    const fs::path out = dir / "run";
    ASSERT_EQ(Run("simulate " + cohort.string() + " --out " + out.string()), 0) << Err();
    EXPECT_NE(Err().find("simulate: 50 of 50 sessions"), std::string::npos) << Err();

    const auto sessions = JsonLines(out / "sessions.jsonl");
    ASSERT_EQ(sessions.size(), 50u);
    const engine::Json summary = ReadJson(out / "summary.json");
    // Group 0 covers all devices and the groups after it are one per device class, which is why
    // the sum over classes below starts at 1.
    const engine::Json& all = summary["groups"][0];
    EXPECT_EQ(all["name"], "all devices");
    EXPECT_EQ(all["sessions"], 50);
    EXPECT_EQ(all["players"], 25);

    // Counts add up: over the device classes, and from the session lines to the report.
    int classSessions = 0, classPlayers = 0;
    for (size_t g = 1; g < summary["groups"].size(); ++g) {
        classSessions += summary["groups"][g]["sessions"].get<int>();
        classPlayers += summary["groups"][g]["players"].get<int>();
    }
    EXPECT_EQ(classSessions, 50);
    // A player counted under two classes would push this sum above 25, so both sessions of a
    // player must fall in the same class.
    EXPECT_EQ(classPlayers, 25);
    // Three groups are the total and two classes. With far fewer players one class might never be
    // drawn.
    EXPECT_EQ(summary["groups"].size(), 3u) << "both device classes were drawn";
    for (const char* format : {"banner", "interstitial", "rewarded", "appOpen"}) {
        SCOPED_TRACE(format);
        for (const char* count : {"requests", "loaded", "loadFailures", "shows", "showFailures", "impressions"})
            EXPECT_EQ(all["formats"][format][count].get<double>(),
                      Sum(sessions, [&](const engine::Json& s) { return s[format][count].get<double>(); }))
                << count;
    }
    // Revenue is a sum of fractions and may be added in another order than here, so it gets a
    // small tolerance where the counts above get none.
    EXPECT_NEAR(all["revenue"].get<double>(),
                Sum(sessions, [](const engine::Json& s) { return s["revenue"].get<double>(); }), 1e-9);
    int attempts = 0;
    for (const engine::Json& level : all["levels"]) attempts += level["started"].get<int>();
    EXPECT_EQ(attempts, Sum(sessions, [](const engine::Json& s) { return s["levelsStarted"].get<double>(); }));
    // Multiplying the mean by the 50 sessions gives back the total number of shows.
    EXPECT_NEAR(all["interstitialsPerSession"]["mean"].get<double>() * 50,
                Sum(sessions, [](const engine::Json& s) { return s["interstitial"]["shows"].get<double>(); }), 1e-9);

    // The kit did its things: full-screen ads, fill failures, the cooldown, consent on first launches.
    EXPECT_GT(all["formats"]["interstitial"]["shows"].get<int>(), 0);
    EXPECT_GT(all["formats"]["interstitial"]["loadFailures"].get<int>(), 0);
    EXPECT_GT(all["formats"]["appOpen"]["shows"].get<int>(), 0);
    EXPECT_GT(all["interstitialCooldownRefusals"].get<int>(), 0);
    EXPECT_EQ(all["consent"]["formDismissed"].get<int>(), 25) << "every first session asks once";
    // Players of every skill flew; the weaker ones lost levels and some skipped them after a loss.
    std::set<std::string> skills;
    for (const engine::Json& s : sessions) skills.insert(s["skill"].get<std::string>());
    EXPECT_EQ(skills, (std::set<std::string>{"casual", "expert", "novice"}));
    EXPECT_GT(Sum(sessions, [](const engine::Json& s) { return s["levelsLost"].get<double>(); }), 0);
    EXPECT_GT(Sum(sessions, [](const engine::Json& s) { return s["levelsSkipped"].get<double>(); }), 0);

    // Every session replays from its kept scenario alone to the same trace, and its revenue is the
    // sum of the revenue of the impressions in that trace. The replays run side by side.
    struct Replay {
        // Stays -1 if no worker reaches this entry, so a replay that never ran fails the status
        // check below.
        int status = -1;
        std::string digest, error;
        uint64_t lines = 0;
        double revenue = 0;
    };
    // Sized before any thread starts and never resized, and each worker writes only to the entry
    // whose index it took, so the entries need no lock.
    std::vector<Replay> replays(sessions.size());
    std::atomic<size_t> next{0};
    auto replayAll = [&] {
        // fetch_add returns the old value, so each index goes to exactly one worker. Each worker
        // stops at its first index past the end: with 50 sessions and 8 workers the counter ends
        // at 58.
        for (size_t i; (i = next.fetch_add(1)) < sessions.size();) {
            // Replays run at the same time, so each has its own folder for data, trace, output and
            // error text; in a shared one they would overwrite each other's files.
            const fs::path own = dir / ("replay-" + std::to_string(i));
            fs::create_directories(own);
            const fs::path data = own / "data", trace = own / "trace";
            Replay& r = replays[i];
            // The workers only record what they get. The checks wait for the main thread, because
            // SCOPED_TRACE labels failures only in the thread that set it.
            r.status = testing_support::RunSkyworm("--headless --scenario " +
                                                       (out / sessions[i]["scenario"].get<std::string>()).string() +
                                                       " --data-dir " + data.string() + " --trace " + trace.string(),
                                                   own / "out", own / "err");
            r.error = ReadText(own / "err");
            const services::TraceDigest digest = services::TraceDigest::OfFile(trace, data.string());
            r.digest = digest.Hex();
            r.lines = digest.lines();
            for (const std::string& text : SplitLines(ReadText(trace))) {
                const engine::Json line = engine::Json::parse(text);
                // The two paid events use different units: the first carries its revenue as is,
                // the app-open one in millionths, so 4000 valueMicros add 0.004.
                if (line["name"] == "onImpressionDataReady") r.revenue += line["args"]["revenue"].get<double>();
                if (line["name"] == "onAppOpenPaid") r.revenue += line["args"]["valueMicros"].get<double>() / 1e6;
            }
        }
    };
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0 when the number is unknown, and without the max no thread
    // would start and no session would be replayed.
    for (unsigned w = 0; w < std::max(1u, std::thread::hardware_concurrency()); ++w) workers.emplace_back(replayAll);
    // All workers must be done before their results are read below.
    for (std::thread& t : workers) t.join();
    for (size_t i = 0; i < sessions.size(); ++i) {
        const engine::Json& s = sessions[i];
        SCOPED_TRACE(s["scenario"].get<std::string>());
        // Checked first, so that a failed replay shows its own error text instead of a digest that
        // does not match.
        ASSERT_EQ(replays[i].status, 0) << replays[i].error;
        EXPECT_EQ(replays[i].digest, s["traceDigest"]);
        EXPECT_EQ(replays[i].lines, s["traceLines"].get<uint64_t>());
        double formats = 0;
        for (const char* format : {"banner", "interstitial", "rewarded", "appOpen"})
            formats += s[format]["revenue"].get<double>();
        // The session's revenue is reached in two more ways, from the paid events of the replayed
        // trace and from the four formats in the session line, and all three must agree.
        EXPECT_NEAR(s["revenue"].get<double>(), replays[i].revenue, 1e-12);
        EXPECT_NEAR(s["revenue"].get<double>(), formats, 1e-12);
    }

    const std::string html = ReadText(out / "report.html");
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos) << "the report runs nothing";
    EXPECT_EQ(html.find("src="), std::string::npos) << "the report fetches nothing";
}

// A run killed while it plays continues where it stopped, and gives the same lines as one that was
// never stopped; so do its shards, merged.
TEST_F(SimulateCli, AKilledRunContinuesAndShardsMergeToTheSameReport) {
    // 8 players with 3 sessions each make the 24 sessions that the counts below refer to.
    const fs::path cohort = Write("cohort.json", SmallCohort(8, 3, 0.75));
    const fs::path whole = dir / "whole", killed = dir / "killed";
    // This undisturbed run is the reference for the resumed run and for the merged shards.
    ASSERT_EQ(Run("simulate " + cohort.string() + " --out " + whole.string() + " --quiet"), 0) << Err();

    // Forked by hand because Run gives back an exit code and so returns only after the child has
    // ended, while this run has to be killed midway.
    const pid_t pid = ::fork();
    // The child must never return into the test: if execl fails, _exit ends it at once, without
    // the cleanup that belongs to the parent. The 127 is the shell's usual code for a command that
    // could not be started.
    if (pid == 0) {
        ::setpgid(0, 0);
        ::execl(SKYWORM_BINARY, SKYWORM_BINARY, "simulate", cohort.c_str(), "--out", killed.c_str(), "--quiet",
                "--jobs", "2", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Once some sessions are done, but not all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Counts the session lines written so far over all files of the sessions folder. Until the run
    // has created that folder, the error code turns the missing directory into an empty listing,
    // so the count is 0 and nothing is thrown.
    auto finished = [&] {
        size_t n = 0;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(killed / "sessions", ec))
            n += SplitLines(ReadText(f.path())).size();
        return n;
    };
    // Looks every 20 ms until four sessions are done. If the deadline passes first, the loop ends
    // as well and the lower bound checked below fails the test instead of letting it hang.
    while (finished() < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGKILL);
    // Waits for the killed process to be gone and reaps it, so that the count taken next comes
    // after its end.
    int status = 0;
    ::waitpid(pid, &status, 0);
    const size_t before = finished();
    // From 4 to 23 finished sessions prove that the kill came midway. With none done there would
    // be nothing to continue from, and with all 24 nothing left to play.
    ASSERT_GE(before, 4u);
    ASSERT_LT(before, 24u) << "the kill came after the end";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the workers follow their run

    // The same command on the same folder continues the run. It goes without --quiet because the
    // next check needs the progress line, whose 24 counts the sessions from before the kill too.
    ASSERT_EQ(Run("simulate " + cohort.string() + " --out " + killed.string()), 0) << Err();
    EXPECT_NE(Err().find("simulate: 24 of 24 sessions"), std::string::npos) << Err();
    // The files are compared as text, so the order and format of the lines must not depend on
    // which session finished first, on the number of jobs or on the interruption.
    EXPECT_EQ(ReadText(killed / "sessions.jsonl"), ReadText(whole / "sessions.jsonl"));
    EXPECT_EQ(ReadText(killed / "summary.json"), ReadText(whole / "summary.json"));

    // shard[0] is the digit before the slash, so 2/3 writes to the folder shard2.
    for (const char* shard : {"1/3", "2/3", "3/3"})
        ASSERT_EQ(Run("simulate " + cohort.string() + " --shard " + shard + " --quiet --out " +
                      (dir / "shard").string() + shard[0]),
                  0)
            << Err();
    ASSERT_EQ(Run("simulate --quiet --merge " + (dir / "shard1").string() + " " + (dir / "shard2").string() + " " +
                  (dir / "shard3").string() + " --out " + (dir / "merged").string()),
              0)
        << Err();
    // The merge reads only the three shard folders and gets no cohort file, yet has to produce the
    // same text as the whole run.
    EXPECT_EQ(ReadText(dir / "merged" / "sessions.jsonl"), ReadText(whole / "sessions.jsonl"));
    EXPECT_EQ(ReadText(dir / "merged" / "summary.json"), ReadText(whole / "summary.json"));

    // A merge with a shard missing says which player it lacks.
    EXPECT_EQ(Run("simulate --merge " + (dir / "shard1").string() + " --out " + (dir / "partial").string()), 1);
    EXPECT_NE(Err().find("player 1 is missing"), std::string::npos) << Err();

    // Comparing a run with itself changes nothing.
    ASSERT_EQ(Run("simulate --compare " + whole.string() + " " + killed.string() + " --out " + (dir / "cmp").string()),
              0)
        << Err();
    EXPECT_NE(ReadText(dir / "out").find("revenue per session"), std::string::npos);
    // Both folders hold the same session lines, so no printed line may end in the asterisk that
    // marks a difference.
    EXPECT_EQ(ReadText(dir / "out").find(" *\n"), std::string::npos) << ReadText(dir / "out");
    EXPECT_NE(ReadText(dir / "cmp" / "compare.html").find("<svg"), std::string::npos);
}

// A run folder keeps its cohort: another cohort is refused there, and a comparison needs finished runs.
TEST_F(SimulateCli, RunFoldersAreCheckedBeforeTheyAreUsed) {
    const fs::path out = dir / "run";
    ASSERT_EQ(Run("simulate " + Write("a.json", SmallCohort(1, 1, 0.2)).string() + " --quiet --out " + out.string()),
              0)
        << Err();
    // The second cohort differs only in its number of players, 2 instead of 1, and that is enough
    // to be refused in the first one's folder.
    EXPECT_EQ(Run("simulate " + Write("b.json", SmallCohort(2, 1, 0.2)).string() + " --quiet --out " + out.string()),
              1);
    EXPECT_NE(Err().find(out.string() + " holds the results of another cohort"), std::string::npos) << Err();

    // The temporary folder exists but is not a run folder, so it is refused as a bad argument with
    // 2. Below, a real run folder that has lost its session lines gives 1 instead.
    EXPECT_EQ(Run("simulate --compare " + out.string() + " " + dir.path().string()), 2);
    EXPECT_NE(Err().find("not the folder of a cohort run"), std::string::npos) << Err();
    fs::remove(out / "sessions.jsonl");
    EXPECT_EQ(Run("simulate --compare " + out.string() + " " + out.string()), 1);
    EXPECT_NE(Err().find("sessions.jsonl: cannot be read (is the run finished?)"), std::string::npos) << Err();
}

TEST_F(SimulateCli, BadCohortFilesAreRefusedInOneLineNamingTheJsonPath) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is the file name, the JSON path and the complaint. The rows with version 1
    // leave out many keys and are still refused only for the one they get wrong. Which keys are
    // known depends on the place: showFailureRate is fine for interstitials but unknown for
    // banners.
    const Case cases[] = {
        {R"({"players": 2})", "cohort.json: version: missing (expected 1)"},
        {R"({"version": 2})", "cohort.json: version: expected 1, got 2"},
        {R"({"version": 1, "player": 2})", "cohort.json: player: unknown key"},
        {R"({"version": 1, "players": 0})", "cohort.json: players: expected"},
        {R"({"version": 1, "devices": [{"name": "A", "class": "low", "device": {"battery": 3}}]})",
         "cohort.json: devices[0].device.battery: expected"},
        {R"({"version": 1, "devices": [{"name": "A", "class": "low", "device": {"clockStart": "2025-06-02T09:00:00Z"}}]})",
         "cohort.json: devices[0].device.clockStart: not allowed here"},
        {R"({"version": 1, "devices": [{"name": "A", "share": 1}]})", "cohort.json: devices[0].class: missing"},
        {R"({"version": 1, "behaviour": {"sessionMinutes": {"lognormal": [5]}}})",
         "cohort.json: behaviour.sessionMinutes.lognormal: expected two numbers"},
        {R"({"version": 1, "behaviour": {"sessionMinutes": {"uniform": [1, 2], "normal": [1, 2]}}})",
         "cohort.json: behaviour.sessionMinutes.normal: expected one kind of distribution, not two"},
        {R"({"version": 1, "ads": {"interstitial": {"fillRate": 1.5}}})",
         "cohort.json: ads.interstitial.fillRate: expected"},
        {R"({"version": 1, "ads": {"banner": {"showFailureRate": 0.1}}})",
         "cohort.json: ads.banner.showFailureRate: unknown key"},
        {R"({"version": 1, "remoteConfig": [1]})", "cohort.json: remoteConfig: expected an object"},
        {R"({"version": 1, "network": {"mix": {"wifi": 0, "carrier": 0}}})",
         "cohort.json: network.mix.wifi: expected at least one share"},
        {R"({"version": 1, "firstSessionStart": "yesterday"})", "cohort.json: firstSessionStart: expected a date"},
        {R"({"version": 1,)", "cohort.json: parse error at line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The name stays the same for each row because the messages begin with it; the file is
        // overwritten each time.
        const fs::path file = Write("cohort.json", c.json);
        EXPECT_EQ(Run("simulate " + file.string() + " --out " + (dir / "run").string()), 2);
        const auto lines = SplitLines(Err());
        // Stops the test when there is no line, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << Err();
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(dir / "run")) << "a refused cohort leaves nothing behind";
    }
    // Refused for want of a cohort file. The next command has one, but asks for shard 3 of 2, and
    // its error must name the option.
    EXPECT_EQ(Run("simulate --out x"), 2);
    EXPECT_EQ(Run("simulate " + Write("ok.json", R"({"version": 1})").string() + " --shard 3/2 --out x"), 2);
    EXPECT_NE(Err().find("--shard"), std::string::npos);
}

}  // namespace
