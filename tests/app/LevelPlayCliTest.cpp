/*
 * Runs the shipped QA scenario through the real binary and compares the level events in its trace
 * with a list built by hand. RunScenario returns the trace as one text, and LevelEvents turns each
 * match of a two-group pattern into "name=number". The same helper reads two independent reports
 * of the same play, the analytics events and the progression calls, so the test can hold them
 * against each other.
 */
#include "SkywormBinary.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// QA drives whole levels through the shipped binary and reads the results off the trace.
class LevelPlayCli : public ::testing::Test {
protected:
    std::string RunScenario(const std::string& name) {
        std::filesystem::create_directories(dir / "data");
        // A failed run prints the binary's error output with the failure, since the exit status
        // alone would not explain it.
        EXPECT_EQ(testing_support::RunSkyworm("--headless --scenario " + testing_support::ShippedScenario(name) +
                                                  " --trace " + (dir / "trace.jsonl").string() + " --data-dir " +
                                                  (dir / "data").string(),
                                              dir / "out", dir / "err"),
                  0)
            << testing_support::ReadText(dir / "err");
        return testing_support::ReadText(dir / "trace.jsonl");
    }
    // The "Levels" events in order, as "LevelStarted=1", "LevelEnded=1", ...
    static std::vector<std::string> LevelEvents(const std::string& trace, const char* pattern) {
        std::vector<std::string> out;
        // The iterators refer to both the expression and the text, so the two must outlive the
        // loop. The pattern needs exactly the two groups used below: a word and a number.
        std::regex re(pattern);
        for (auto it = std::sregex_iterator(trace.begin(), trace.end(), re); it != std::sregex_iterator(); ++it)
            out.push_back((*it)[1].str() + "=" + (*it)[2].str());
        return out;
    }

    engine::test::TempDir dir;
};

TEST_F(LevelPlayCli, QaStepsPlayLevelNumbersInARowAndALossReplaysTheSameNumber) {
    const std::string trace = RunScenario("qa_levels.json");
    auto events = LevelEvents(trace, R"re("event":"Levels","params":\{"(Level\w+)":(\d+)\})re");
    std::vector<std::string> expected;
    // Levels 1 to 11 are won and level 12 is only started, because the scenario stops there. Level
    // 5 is lost once and started again under the same number, which makes 12 starts, 11 wins and 2
    // extra entries: 25 in all.
    for (int n = 1; n <= 12; ++n) {
        expected.push_back("LevelStarted=" + std::to_string(n));
        if (n == 5) {
            expected.push_back("LevelLost=5");
            expected.push_back("LevelStarted=5");
        }
        if (n < 12) expected.push_back("LevelEnded=" + std::to_string(n));
    }
    EXPECT_EQ(events, expected);
    auto progression = LevelEvents(
        trace, R"re("name":"progression","args":\{"state":"(\w+)","environment":"Levels","stage":"(\d+)"\})re");
    ASSERT_EQ(progression.size(), expected.size());
    EXPECT_EQ(progression[0], "Started=1");
    EXPECT_EQ(progression[1], "Completed=1");
    // Levels 1 to 4 take two entries each, positions 0 to 7; position 8 starts level 5 and
    // position 9 is its loss.
    EXPECT_EQ(progression[9], "Failed=5");
}

}  // namespace
