/*
 * Runs the real program as a child process and judges it by exit code, printed lines and the files
 * it writes. Exit code 0 means that the run was carried out and 2 that an option, scenario or
 * replay file was refused. Each run gets a data directory inside the test's temporary one, and
 * that directory decides where play begins: sharing it continues the stored progress, while a new
 * one starts from level 1.
 */
#include "SkywormBinary.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

// The autopilot and replay modes of `skyworm --headless`, as QA runs them.
class AutopilotCli : public ::testing::Test {
protected:
    // Returns the exit code. Every run writes `out` and `err` anew, so a test has to read them
    // before it starts the next one.
    int Run(const std::string& arguments) { return testing_support::RunSkyworm(arguments, dir / "out", dir / "err"); }
    static std::string Read(const std::filesystem::path& path) { return testing_support::ReadText(path); }
    static std::vector<std::string> Lines(const std::string& text) { return testing_support::SplitLines(text); }

    engine::test::TempDir dir;
};

TEST_F(AutopilotCli, PlaysTheAskedLevelsWithALineEachAndASummary) {
    ASSERT_EQ(Run("--headless --autopilot --levels 2 --data-dir " + (dir / "data").string()), 0) << Read(dir / "err");
    const auto lines = Lines(Read(dir / "out"));
    // Two levels give two lines, and the summary is the third.
    ASSERT_EQ(lines.size(), 3u) << Read(dir / "out");
    // A search backwards from position 0 can only match at the start, so this asks whether the
    // line begins with the text. Levels count from 1 and templates from 0.
    EXPECT_EQ(lines[0].rfind("level 1 (template 0): won in ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" segments, "), std::string::npos) << lines[0];
    EXPECT_TRUE(std::regex_search(lines[0], std::regex(" pickups, x[0-9]+$")))
        << lines[0] << ": the multiplier reached";
    EXPECT_EQ(lines[1].rfind("level 2 (template 1): won in ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("autopilot: 2 of 2 levels played: 2 won, 0 lost, 0 skipped; ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("x real time"), std::string::npos) << lines[2];

    // The next run goes on from the stored progress.
    ASSERT_EQ(Run("--headless --autopilot --levels 1 --data-dir " + (dir / "data").string()), 0) << Read(dir / "err");
    // Same data directory, so the two levels won above are behind it and one more level is number
    // 3.
    EXPECT_EQ(Read(dir / "out").rfind("level 3 (template 2): won in ", 0), 0u) << Read(dir / "out");
}

// A pilot with a person's limits draws its own random numbers from the run's seed: the same seed
// flies the same, attempt for attempt.
TEST_F(AutopilotCli, ASkilledPilotFliesTheSameForTheSameSeed) {
    std::vector<std::string> runs[2];
    for (int i = 0; i < 2; ++i) {
        // Each run has its own directory; with a shared one the second run would begin at a later
        // level and its lines would differ whatever the seed.
        const std::string data = (dir / ("data" + std::to_string(i))).string();
        ASSERT_EQ(Run("--headless --autopilot --levels 2 --pilot-skill novice --seed 3 --data-dir " + data), 0)
            << Read(dir / "err");
        runs[i] = Lines(Read(dir / "out"));
        // At least, not exactly, three: a novice may lose and need more attempts, and each has its
        // line.
        ASSERT_GE(runs[i].size(), 3u);
        runs[i].pop_back();  // the summary, with its wall-clock time
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(AutopilotCli, OptionsThatDoNotFitExitTwo) {
    // A mix of missing companions, values out of range, an unknown skill, modes that exclude each
    // other and an option without its value. All must end the same way.
    for (const char* args : {"--levels 3", "--headless --autopilot --levels 0", "--headless --autopilot --levels x",
                             "--headless --autopilot --pilot-skill pro", "--autopilot",
                             "--headless --autopilot --replay r.json", "--headless --replay"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(std::string(args) + " --data-dir " + dir.path().string()), 2);
        // One line on the error stream: the reason and nothing else.
        EXPECT_EQ(Lines(Read(dir / "err")).size(), 1u) << Read(dir / "err");
    }
    // The options themselves are fine here, so the refusal comes from opening the file, and the
    // message has to name it.
    EXPECT_EQ(Run("--headless --replay " + (dir / "absent.json").string() + " --data-dir " + dir.path().string()), 2);
    EXPECT_NE(Read(dir / "err").find("absent.json"), std::string::npos);
}

TEST_F(AutopilotCli, ARecordedRunReplaysInAnotherAsTheSameTouches) {
    // Touches once the game scene is up (the recorder lives there), then quit.
    std::ofstream(dir / "touches.json") << R"({"version": 1, "seed": 5, "steps": [
        {"at": 12.0, "do": "touch", "phase": "press", "x": 270, "y": 300},
        {"after": 0.5, "do": "touch", "phase": "move", "x": 330, "y": 420},
        {"after": 1.0, "do": "touch", "phase": "move", "x": 200, "y": 380},
        {"after": 0.7, "do": "touch", "phase": "release", "x": 200, "y": 380},
        {"after": 1.0, "do": "quit"}]})";
    ASSERT_EQ(Run("--headless --scenario " + (dir / "touches.json").string() + " --data-dir " + (dir / "a").string()),
              0)
        << Read(dir / "err");
    // The recorder writes this file under the data directory of the run, without being asked for
    // it by an option.
    const auto recorded = dir / "a" / "InputRecords" / "inputRecords.json";
    const std::string first = Read(recorded);
    // Guards the comparison below: two recordings without touches would be equal as well.
    ASSERT_NE(first.find("\"TouchPress\""), std::string::npos) << first;

    // Seed 5 matches the scenario's seed, so both runs play the same game. The replay is recorded
    // in turn into directory b.
    ASSERT_EQ(Run("--headless --seed 5 --replay " + recorded.string() + " --data-dir " + (dir / "b").string()), 0)
        << Read(dir / "err");
    // Compared as whole text, so a difference in any touch, its time or its order fails.
    EXPECT_EQ(Read(dir / "b" / "InputRecords" / "inputRecords.json"), first);
}

TEST_F(AutopilotCli, TheAutopilotStepHandsThePlayerToThePilot) {
    // The pilot takes over at 10 s and the last step comes at 44 s, which leaves it 34 seconds to
    // finish a level.
    std::ofstream(dir / "pilot.json") << R"({"version": 1, "maxSeconds": 45, "steps": [
        {"at": 10.0, "do": "autopilot", "on": true, "skill": "casual"}, {"at": 44.0, "do": "wait"}]})";
    ASSERT_EQ(Run("--headless --scenario " + (dir / "pilot.json").string() + " --trace " + (dir / "t.jsonl").string() +
                  " --data-dir " + (dir / "data").string()),
              0)
        << Read(dir / "err");
    // The end of a level is looked for in the trace, which shows that the pilot really flew.
    EXPECT_NE(Read(dir / "t.jsonl").find("LevelEnded: 1"), std::string::npos);

    std::ofstream(dir / "bad.json") << R"({"version": 1, "steps": [{"at": 1, "do": "autopilot", "on": "yes"}]})";
    EXPECT_EQ(Run("--headless --scenario " + (dir / "bad.json").string() + " --data-dir " + (dir / "data").string()),
              2);
    // The message gives the path of the wrong field, counting steps from 0. The same holds for an
    // unknown skill below.
    EXPECT_NE(Read(dir / "err").find("steps[0].on"), std::string::npos) << Read(dir / "err");
    std::ofstream(dir / "bad.json")
        << R"({"version": 1, "steps": [{"at": 1, "do": "autopilot", "on": true, "skill": "pro"}]})";
    EXPECT_EQ(Run("--headless --scenario " + (dir / "bad.json").string() + " --data-dir " + (dir / "data").string()),
              2);
    EXPECT_NE(Read(dir / "err").find("steps[0].skill"), std::string::npos) << Read(dir / "err");
}

}  // namespace
