/*
 * Starts the skyworm command line with chosen options and judges each run by its exit status, its
 * captured output and the files it leaves behind. A test writes or picks a scenario, passes it to
 * Run, then looks at the streams, the trace or the input record. Run sends both streams to fixed
 * names in the test's folder, so Read("err") belongs to the latest run and has to come before the
 * next one. Status 0 stands for a completed run or help, 2 for options or scenarios that are
 * refused.
 */
#include "SkywormBinary.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

// The `skyworm` binary as users and QA run it.
class SkywormCliTest : public ::testing::Test {
protected:
    int Run(const std::string& arguments) { return testing_support::RunSkyworm(arguments, dir / "out", dir / "err"); }
    std::string Read(const std::string& name) { return testing_support::ReadText(dir / name); }
    std::string Scenario(const std::string& name) { return testing_support::ShippedScenario(name); }

    // googletest builds a new fixture for each test, so scenarios, traces and saved data do not
    // carry over from one test to another.
    engine::test::TempDir dir;
};

TEST_F(SkywormCliTest, AnExampleScenarioRunsToItsEndTwiceWithTheSameTrace) {
    for (const char* run : {"1", "2"}) {
        // Each run gets its own data folder: with a shared one, whatever the first run saved could
        // change the second run's trace.
        std::filesystem::create_directories(dir / ("data" + std::string(run)));
        EXPECT_EQ(Run("--headless --scenario " + Scenario("no_fill.json") + " --trace " + (dir / run).string() +
                      ".jsonl --data-dir " + (dir / ("data" + std::string(run))).string()),
                  0)
            << Read("err");
    }
    // The runs differ only in where their data folder is (the input record's path names it).
    auto trace = [&](const std::string& run) {
        std::string text = Read(run + ".jsonl");
        const std::string folder = (dir / ("data" + run)).string();
        // The search restarts from the beginning after each replacement. It still ends, because
        // "<data>" does not contain the folder's path.
        for (size_t at; (at = text.find(folder)) != std::string::npos;) text.replace(at, folder.size(), "<data>");
        return text;
    };
    const std::string first = trace("1");
    // Two empty traces would also be equal, so the first must have at least four lines before the
    // comparison means anything.
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 3);
    EXPECT_NE(first.find("Input records saved to <data>/InputRecords/inputRecords.json"), std::string::npos);
    EXPECT_EQ(first, trace("2"));
}

TEST_F(SkywormCliTest, ABrokenScenarioExitsTwoWithTheJsonPath) {
    // The array counts from 0: "reward" is show[0] and passes, the number 3 is show[1] and is the
    // element the message must name.
    std::ofstream(dir / "bad.json") << R"({"version": 1, "services": {"rewarded": {"show": ["reward", 3]}}})";
    EXPECT_EQ(Run("--headless --scenario " + (dir / "bad.json").string() + " --data-dir " + dir.path().string()), 2);
    const std::string err = Read("err");
    EXPECT_NE(err.find("services.rewarded.show[1]: expected one of"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(SkywormCliTest, EveryShippedScenarioRunsToTheGameScene) {
    int scenarios = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SKYWORM_SOURCE_DIR) / "content" / "scenarios")) {
        if (entry.path().extension() != ".json") continue;
        ++scenarios;
        const std::string name = entry.path().stem().string();
        // The check after the loop depends on this naming: fly.json has the stem "fly", so its
        // input record lies under data-fly.
        const auto data = dir / ("data-" + name);
        const auto trace = dir / (name + ".jsonl");
        ASSERT_EQ(Run("--headless --scenario " + entry.path().string() + " --trace " + trace.string() + " --data-dir " +
                      data.string()),
                  0)
            << name << ": " << Read("err");
        // Exit status 0 alone does not tell how far the run got; the trace has to show scene 2
        // loaded.
        EXPECT_NE(testing_support::ReadText(trace).find(
                      R"("service":"scene","name":"loaded","args":{"index":2,"name":"Game"})"),
                  std::string::npos)
            << name << " never reached the game scene";
    }
    // Without a minimum count, a folder with no scenarios would pass, as the loop would check
    // nothing.
    EXPECT_GE(scenarios, 7);
    // fly.json flies with real touches: they reach the game and its record.
    const std::string record = testing_support::ReadText(dir / "data-fly" / "InputRecords" / "inputRecords.json");
    EXPECT_NE(record.find("\"TouchPress\""), std::string::npos) << record;
}

// Files that are not small regular files, or documents the strict reader refuses, end the run before
// it starts: exit 2 and one line.
TEST_F(SkywormCliTest, AScenarioThatCannotBeReadSafelyExitsTwoWithOneLine) {
    // Opening a pipe for reading normally waits for a writer, and none exists here. The kind of
    // file must be checked first, or the run would hang.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // A hundred thousand nested arrays could exhaust the stack of a reader that recurses without a
    // limit. The expected text is only the start of the path, so the exact depth limit is not
    // fixed here.
    std::ofstream(dir / "deep.json") << R"({"version": 1, "services": {"remoteConfig": {"values": {"v": )"
                                     << std::string(100000, '[') << std::string(100000, ']') << "}}}}";
    std::ofstream(dir / "twice.json") << R"({"version": 1, "version": 1})";
    // sizeof counts the NUL in the middle and the one ending the literal; subtracting 1 drops only
    // the latter. Building the string from the pointer alone would stop at the first NUL and leave
    // a valid document.
    constexpr char kNul[] = "{\"version\": 1}\0{\"seed\": x}";
    std::ofstream(dir / "nul.json", std::ios::binary) << std::string(kNul, sizeof kNul - 1);
    std::ofstream(dir / "utf8.json", std::ios::binary) << "{\"version\": 1, \"seed\": \xff}";
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {(dir / "fifo.json").string(), "fifo.json: is not a regular file"},
        {(dir / "deep.json").string(), "services.remoteConfig.values.v[0][0]"},
        {(dir / "twice.json").string(), "document: the key \"version\" appears twice"},
        {(dir / "nul.json").string(), "unexpected NUL byte"},
        {(dir / "utf8.json").string(), "\\xff"},
    };
    for (const auto& [file, expected] : cases) {
        EXPECT_EQ(Run("--headless --scenario " + file + " --data-dir " + dir.path().string()), 2) << file;
        const std::string err = Read("err");
        EXPECT_NE(err.find(expected), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // The byte 0xff must appear as the four characters \xff, as the table expects, and not be
        // copied raw into the message.
        EXPECT_EQ(err.find('\xff'), std::string::npos) << err;
    }
}

TEST_F(SkywormCliTest, HelpStillWorksAndUnknownOptionsExitTwo) {
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_NE(Read("out").find("--headless"), std::string::npos);
    // One letter short of --headless: a near match must be refused, not taken as an abbreviation.
    EXPECT_EQ(Run("--headles"), 2);
    EXPECT_EQ(Run("--headless --scenario " + (dir / "absent.json").string() + " --data-dir " + dir.path().string()), 2);
    EXPECT_NE(Read("err").find("cannot be read"), std::string::npos);
}

}  // namespace
