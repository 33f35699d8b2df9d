// The same scenario, seed and starting data folder run twice by the shipped binary give the same
// placement of every body after every fixed step (`--transform-hashes`) and the same trace, line
// for line: with scripted touches, with the autopilot as a scenario step, and in the autopilot mode.
// Two runs of one build agreeing says nothing about a change of behaviour, so two of the runs are
// also pinned: their last transform hash and digests of every hash line and of the trace are kept
// in determinism.pins beside this file. To move the pins on purpose (a change that alters the
// simulation or the trace), run
//     SKYWORM_UPDATE_PINS=1 build/release/tests/reliability/reliability_tests --gtest_filter='*Pinned*'
// and commit the file with the change that moved them.
#include "TempDir.h"
#include "services/sandbox/TraceDigest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

struct GameRun {
    std::vector<std::string> hashes;  // "<step> <hash> <bodies>"
    std::vector<std::string> trace;
};

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The pinned digests are the trace's own fingerprint, with the data folder written as "$DATA".
std::string Digest(const std::vector<std::string>& lines, const std::string& data) {
    services::TraceDigest digest(data);
    for (const std::string& line : lines) digest.Add(line);
    return digest.Hex();
}

const std::filesystem::path kPinFile = std::filesystem::path(SKYWORM_SOURCE_DIR) / "tests/reliability/determinism.pins";

// name -> "<last hash line> hashes:<digest> trace:<digest>"
std::map<std::string, std::string> ReadPins() {
    std::map<std::string, std::string> pins;
    std::ifstream in(kPinFile);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        if (space != std::string::npos) pins[line.substr(0, space)] = line.substr(space + 1);
    }
    return pins;
}

void WritePin(const std::string& name, const std::string& value) {
    std::map<std::string, std::string> pins = ReadPins();
    pins[name] = value;
    std::ofstream out(kPinFile);
    out << "# The pinned outcome of two headless runs (tests/reliability/DeterminismTest.cpp says how to\n"
           "# update it): name, last `--transform-hashes` line, digests of all hash lines and of the trace.\n";
    for (const auto& [pinName, pinValue] : pins) out << pinName << ' ' << pinValue << '\n';
}

class DeterminismTest : public ::testing::Test {
protected:
    // A first launch every time: the data folder is made afresh at the same path, so the paths the
    // run logs are the same too.
    GameRun RunGame(const std::string& arguments, const std::string& scenarioText = "") {
        const std::filesystem::path data = dir / "data";
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        std::string command = std::string(SKYWORM_BINARY) + " --headless " + arguments + " --data-dir " +
                              data.string() + " --trace " + (dir / "trace.jsonl").string() + " --transform-hashes " +
                              (dir / "hashes.txt").string();
        if (!scenarioText.empty()) {
            std::ofstream(dir / "scenario.json") << scenarioText;
            command += " --scenario " + (dir / "scenario.json").string();
        }
        command += " >" + (dir / "out.txt").string() + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return {Lines(dir / "hashes.txt"), Lines(dir / "trace.jsonl")};
    }

    // Compares a run with its pin, or rewrites the pin when SKYWORM_UPDATE_PINS is set.
    void ExpectPinned(const std::string& name, const GameRun& run) {
        ASSERT_FALSE(run.hashes.empty());
        const std::string data = (dir / "data").string();
        const std::string value =
            run.hashes.back() + " hashes:" + Digest(run.hashes, data) + " trace:" + Digest(run.trace, data);
        if (std::getenv("SKYWORM_UPDATE_PINS")) {
            WritePin(name, value);
            std::printf("[ pins ] %s %s (written)\n", name.c_str(), value.c_str());
            return;
        }
        const auto pins = ReadPins();
        const auto pin = pins.find(name);
        ASSERT_NE(pin, pins.end()) << "no pin '" << name << "' in " << kPinFile;
        EXPECT_EQ(pin->second, value) << "the run of '" << name
                                      << "' no longer matches its pin; if that is on purpose, update the pins "
                                         "(see the top of DeterminismTest.cpp) in the same commit";
    }

    // The first fixed step where two runs parted, or -1.
    static long FirstDifference(const GameRun& a, const GameRun& b) {
        for (size_t i = 0; i < std::min(a.hashes.size(), b.hashes.size()); ++i)
            if (a.hashes[i] != b.hashes[i]) return static_cast<long>(i);
        return a.hashes.size() == b.hashes.size() ? -1 : static_cast<long>(std::min(a.hashes.size(), b.hashes.size()));
    }

    static void ExpectSame(const GameRun& a, const GameRun& b) {
        ASSERT_GT(a.hashes.size(), 1000u) << "the run stepped too little to tell";
        EXPECT_EQ(FirstDifference(a, b), -1)
            << "first different fixed step: " << a.hashes[static_cast<size_t>(std::max(0L, FirstDifference(a, b)))];
        ASSERT_EQ(a.trace.size(), b.trace.size());
        for (size_t i = 0; i < a.trace.size(); ++i) ASSERT_EQ(a.trace[i], b.trace[i]) << "trace line " << i + 1;
        // A hash that never moves would compare equal without saying anything.
        std::set<std::string> distinct;
        size_t withBodies = 0;
        for (const std::string& line : a.hashes) {
            distinct.insert(line.substr(line.find(' ') + 1));
            withBodies += line.ends_with(" 0") ? 0 : 1;
        }
        EXPECT_GT(distinct.size(), a.hashes.size() / 4);
        EXPECT_GT(withBodies, a.hashes.size() / 2);
    }

    // Touches in the game scene (up at about 12 s after consent and start-up), a collected pickup
    // run and a won level.
    static std::string TouchScenario(int moveX) {
        return R"({"version": 1, "seed": 5, "steps": [
            {"at": 13, "do": "touch", "phase": "press", "x": 270, "y": 300},
            {"after": 0.8, "do": "touch", "phase": "move", "x": )" +
               std::to_string(moveX) + R"(, "y": 420},
            {"after": 1.5, "do": "touch", "phase": "move", "x": 220, "y": 380},
            {"after": 1.2, "do": "touch", "phase": "release", "x": 220, "y": 380},
            {"after": 0.4, "do": "collect", "count": 3},
            {"after": 0.3, "do": "touch", "phase": "press", "x": 270, "y": 300},
            {"after": 2.5, "do": "touch", "phase": "release", "x": 270, "y": 300},
            {"after": 1.0, "do": "level", "result": "win"},
            {"after": 3.5, "do": "touch", "phase": "press", "x": 300, "y": 320},
            {"after": 3.0, "do": "touch", "phase": "release", "x": 300, "y": 320},
            {"after": 1.0, "do": "quit"}]})";
    }

    engine::test::TempDir dir;
};

TEST_F(DeterminismTest, ScriptedTouchesReplayBitForBit) {
    const GameRun first = RunGame("", TouchScenario(330));
    const GameRun second = RunGame("", TouchScenario(330));
    ExpectSame(first, second);

    // The hashes do tell runs apart: one move a pixel to the side parts them right after it.
    const GameRun moved = RunGame("", TouchScenario(331));
    const long parted = FirstDifference(first, moved);
    ASSERT_NE(parted, -1) << "a different touch left every body where it was";
    EXPECT_GE(parted, 13 * 50) << "the runs parted before the touch";
}

TEST_F(DeterminismTest, TheAutopilotStepReplaysBitForBit) {
    const std::string scenario = R"({"version": 1, "seed": 9, "maxSeconds": 75,
        "steps": [{"at": 12.5, "do": "autopilot", "on": true}, {"at": 75, "do": "wait"}]})";
    ExpectSame(RunGame("", scenario), RunGame("", scenario));
}

TEST_F(DeterminismTest, TheAutopilotModeReplaysBitForBit) {
    ExpectSame(RunGame("--autopilot --levels 3"), RunGame("--autopilot --levels 3"));
}

TEST_F(DeterminismTest, PinnedRunsKeepTheirOutcome) {
    ExpectPinned("touches", RunGame("", TouchScenario(330)));
    ExpectPinned("autopilot-levels-3", RunGame("--autopilot --levels 3"));
}

}  // namespace
