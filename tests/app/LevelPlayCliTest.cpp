#include "tests/engine/core/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace {

// QA drives whole levels through the shipped binary and reads the results off the trace.
class LevelPlayCli : public ::testing::Test {
protected:
    std::string RunScenario(const std::string& name) {
        std::filesystem::create_directories(dir / "data");
        const std::string scenario = (std::filesystem::path(SKYWORM_SOURCE_DIR) / "content" / "scenarios" / name).string();
        const std::string command = std::string(SKYWORM_BINARY) + " --headless --scenario " + scenario + " --trace " +
                                    (dir / "trace.jsonl").string() + " --data-dir " + (dir / "data").string() +
                                    " >/dev/null 2>" + (dir / "err").string();
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::ifstream in(dir / "trace.jsonl");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The "Levels" events in order, as "LevelStarted=1", "LevelEnded=1", ...
    static std::vector<std::string> LevelEvents(const std::string& trace, const char* pattern) {
        std::vector<std::string> out;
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
    for (int n = 1; n <= 12; ++n) {
        expected.push_back("LevelStarted=" + std::to_string(n));
        if (n == 5) {
            expected.push_back("LevelLost=5");
            expected.push_back("LevelStarted=5");
        }
        if (n < 12) expected.push_back("LevelEnded=" + std::to_string(n));
    }
    EXPECT_EQ(events, expected);
    auto progression = LevelEvents(trace, R"re("name":"progression","args":\{"state":"(\w+)","environment":"Levels","stage":"(\d+)"\})re");
    ASSERT_EQ(progression.size(), expected.size());
    EXPECT_EQ(progression[0], "Started=1");
    EXPECT_EQ(progression[1], "Completed=1");
    EXPECT_EQ(progression[9], "Failed=5");
}

}  // namespace
