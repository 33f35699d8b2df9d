/*
 * Checks how the real binary ends when something outside the game interferes: an output that
 * cannot be written, a signal, a data folder in use or a replay that is too long. Short cases go
 * through Run, which waits for the exit status; cases that need a living process start one in the
 * background, wait until its trace shows the game scene and only then act on it. The exact status
 * and the last line on the error output are the contract that scripts around the binary can depend
 * on.
 */
#include "SkywormBinary.h"
#include "engine/core/Json.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace {

using testing_support::BackgroundSkyworm;

// How `skyworm` ends when the machine or another game gets in its way.
class RunGuardsCli : public ::testing::Test {
protected:
    // Every call writes to the same "out" and "err", so the output has to be read before the next
    // call.
    int Run(const std::string& arguments) { return testing_support::RunSkyworm(arguments, dir / "out", dir / "err"); }
    std::string Read(const std::string& name) { return testing_support::ReadText(dir / name); }
    std::vector<std::string> Lines(const std::string& name) { return testing_support::SplitLines(Read(name)); }
    // A run long enough to be caught in the middle: the autopilot at its level flow.
    BackgroundSkyworm StartLongRun(const std::string& data) {
        // The level count is far beyond what can be played before the signal comes, so the process
        // cannot end by itself first. Output files are named after the data folder, which keeps
        // several background games apart.
        return BackgroundSkyworm({"--headless", "--autopilot", "--levels", "100000", "--data-dir",
                                  (dir / data).string(), "--trace", (dir / (data + ".jsonl")).string()},
                                 dir / (data + ".out"), dir / (data + ".err"));
    }
    // Until the trace shows the game scene (where the input recorder lives).
    bool WaitForTheGameScene(const std::string& data) {
        // Polls the trace while the other process is writing it. A plain text search copes with a
        // last line that is only half written, where parsing would fail.
        return BackgroundSkyworm::WaitFor(
            [&] { return Read(data + ".jsonl").find(R"("index":2)") != std::string::npos; });
    }

    engine::test::TempDir dir;
};

TEST_F(RunGuardsCli, AnOutputThatCannotBeWrittenEndsTheRunWithStatusOneAndALineNamingIt) {
    // /dev/full opens normally but fails every write for lack of space, so the error shows up when
    // data is written and not when the file is opened.
    const std::pair<const char*, const char*> cases[] = {
        {"--trace /dev/full", "skyworm: cannot write trace file /dev/full: No space left on device"},
        {"--transform-hashes /dev/full",
         "skyworm: cannot write transform-hash file /dev/full: No space left on device"},
    };
    for (const auto& [option, line] : cases) {
        EXPECT_EQ(Run("--headless --max-seconds 2 --data-dir " + (dir / "data").string() + " " + option), 1) << option;
        const auto err = Lines("err");
        ASSERT_FALSE(err.empty()) << option;
        EXPECT_EQ(err.back(), line);
        // The run still reaches its time cap and says so; the complaint about the file comes after
        // that line, as the last one.
        EXPECT_NE(err[err.size() - 2].find("Headless run ended (time cap)"), std::string::npos) << option;
    }
}

TEST_F(RunGuardsCli, SigtermAndSigintEndTheRunAsAQuitStepWithTheSignalsStatus) {
    for (int signal : {SIGTERM, SIGINT}) {
        // Each signal gets its own folder, so files left by the first round cannot satisfy the
        // checks of the second.
        const std::string data = "data" + std::to_string(signal);
        BackgroundSkyworm game = StartLongRun(data);
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(WaitForTheGameScene(data)) << Read(data + ".err");
        game.Signal(signal);
        // The shell's convention for a process ended by a signal: SIGTERM is 15 and gives 143,
        // SIGINT is 2 and gives 130.
        EXPECT_EQ(game.Wait(), 128 + signal);

        const std::string name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
        const auto err = Lines(data + ".err");
        ASSERT_FALSE(err.empty());
        // A result of 0 from rfind with start position 0 means the line begins with this text; the
        // time that follows varies from run to run.
        EXPECT_EQ(err.back().rfind("Headless run ended (" + name + ") at ", 0), 0u) << err.back();
        // The trace ends on a whole line: the end line, after the record the quit wrote.
        const std::string trace = Read(data + ".jsonl");
        // A missing newline at the end would mean the signal cut a record short, and the last line
        // could then not be parsed.
        ASSERT_TRUE(trace.ends_with("\n"));
        const auto lines = testing_support::SplitLines(trace);
        const engine::Json last = engine::Json::parse(lines.back());
        EXPECT_EQ(last["args"]["message"].get<std::string>().rfind("Headless run ended (" + name + ")", 0), 0u);
        EXPECT_NE(trace.find("Input records saved to"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(dir / data / "InputRecords" / "inputRecords.json"));
        // The autopilot's summary is printed too.
        EXPECT_NE(Read(data + ".out").find("autopilot: "), std::string::npos);
    }
}

TEST_F(RunGuardsCli, ASecondGameOnTheSameDataFolderExitsOneAndTheFirstPlaysOn) {
    BackgroundSkyworm first = StartLongRun("shared");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(WaitForTheGameScene("shared"));
    const std::string folder = (dir / "shared").string();
    // Headless and in the window alike; the window is never opened.
    for (const std::string second : {"--headless --max-seconds 1", "--frames 1", "--headless --autopilot --levels 1"}) {
        EXPECT_EQ(Run(second + " --data-dir " + folder), 1) << second;
        // The whole error output must be this one line, so the refusal has to come before anything
        // else is logged.
        EXPECT_EQ(Lines("err"), std::vector<std::string>{"skyworm: another game is using the data folder " + folder +
                                                         "; close it or choose another --data-dir"});
    }
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 128 + SIGTERM);
    // The lock goes with the game that held it, however it ended.
    BackgroundSkyworm killed = StartLongRun("shared");
    ASSERT_TRUE(WaitForTheGameScene("shared"));
    // SIGKILL cannot be caught, so the game gets no chance to clean up. Wait then makes sure the
    // process is really gone before the folder is tried again.
    killed.Signal(SIGKILL);
    killed.Wait();
    EXPECT_EQ(Run("--headless --max-seconds 1 --data-dir " + folder), 0) << Read("err");
}

TEST_F(RunGuardsCli, AReplayWhoseInputsGoBeyondARunsCapIsRefused) {
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the binary opens it.
    std::ofstream(dir / "far.json") << R"json({"inputs": [{"key": "TouchPress", "time": 1e9, "value": "1"},
        {"key": "TouchPositionFirst", "time": 1e9, "value": "(270.00, 300.00)"},
        {"key": "TouchPosition", "time": 1e9, "value": "(270.00, 300.00)"}]})json";
    // Bad input ends with status 2, unlike the status 1 for an unwritable output or a folder in
    // use. The inputs lie at 1e9 s, a hundred times the limit of 1e7 s, and the run is refused
    // instead of being cut short.
    EXPECT_EQ(Run("--headless --replay " + (dir / "far.json").string() + " --data-dir " + (dir / "data").string()), 2);
    EXPECT_EQ(Lines("err"), std::vector<std::string>{"skyworm: " + (dir / "far.json").string() +
                                                     ": an input at 1e+09 s, beyond the 10000000 s a run may last"});
}

}  // namespace
