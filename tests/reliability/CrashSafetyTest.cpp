// Kills writing processes with SIGKILL at random moments, hundreds of times, and checks what they
// left: the preferences store opens undamaged with every key at its value before or after the write
// in progress, the input-record folder holds only whole files, and the game killed mid-run keeps its
// progress. SKYWORM_KILLS sets the number of kills per test (default 200; of the game itself a tenth
// of that, at least 20); the seed of the kill moments is printed, SKYWORM_KILL_SEED repeats it.
#include "engine/core/SqlitePreferences.h"
#include "game/input/InputReplay.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "tests/reliability/ChildProcess.h"
#include "tests/reliability/CrashWorkload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using reliability::ChildProcess;
using reliability::PrefsState;

int Kills() {
    const char* env = std::getenv("SKYWORM_KILLS");
    return env ? std::max(1, std::atoi(env)) : 200;
}

uint32_t Seed() {
    if (const char* env = std::getenv("SKYWORM_KILL_SEED"))
        return static_cast<uint32_t>(std::strtoul(env, nullptr, 10));
    return std::random_device{}();
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Describe(const PrefsState& state) {
    std::string out;
    for (const auto& [key, value] : state) {
        out += key + "=";
        if (const int* i = std::get_if<int>(&value))
            out += std::to_string(*i);
        else
            out += std::get<std::string>(value).substr(0, 12) + "...";
        out += " ";
    }
    return out;
}

// A kill somewhere in the writer's life: now and then while it starts and opens (recovery of the
// last kill's journal), mostly in the middle of its writes.
class KillMoments {
public:
    explicit KillMoments(uint32_t seed) : random_(seed) {}
    bool DuringStart() { return std::uniform_int_distribution<int>(0, 4)(random_) == 0; }
    std::chrono::microseconds Delay(int maxMicroseconds) {
        return std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMicroseconds)(random_));
    }

private:
    std::mt19937 random_;
};

class CrashSafetyTest : public ::testing::Test {
protected:
    // Starts the writer, kills it at a random moment, and returns the numbers of the writes it finished.
    // A loaded machine writes slowly: after a kill that found no write finished the next writer may run
    // longer (up to 200 ms), so the kills keep landing among the writes however fast the machine is.
    std::vector<uint32_t> RunAndKill(const std::vector<std::string>& args, int shortestDelayMicroseconds) {
        constexpr int kLongestDelay = 200000;
        const int maxDelayMicroseconds = std::max(shortestDelayMicroseconds, delayLimit_);
        ChildProcess writer(SKYWORM_CRASH_WRITER, args);
        EXPECT_TRUE(writer.started());
        std::vector<uint32_t> finished;
        if (moments.DuringStart()) {
            std::this_thread::sleep_for(moments.Delay(3000));
        } else {
            uint32_t ready = 1;
            EXPECT_TRUE(writer.WaitForReport(ready, 10s) && ready == 0) << "the writer did not start";
            std::this_thread::sleep_for(moments.Delay(maxDelayMicroseconds));
        }
        writer.Kill();
        for (uint32_t n : writer.DrainReports())
            if (n != 0) finished.push_back(n);
        delayLimit_ = finished.empty() ? std::min(maxDelayMicroseconds * 2, kLongestDelay)
                                       : std::max(shortestDelayMicroseconds, maxDelayMicroseconds * 3 / 4);
        return finished;
    }

    engine::test::TempDir dir;
    const uint32_t seed = Seed();
    KillMoments moments{seed};

private:
    int delayLimit_ = 0;
};

PrefsState ReadStore(engine::SqlitePreferences& prefs) {
    PrefsState state;
    for (int slot = 0; slot < reliability::kPrefsKeys; ++slot) {
        const std::string key = "key" + std::to_string(slot);
        if (!prefs.HasKey(key)) continue;
        // Even slots hold numbers, odd ones texts (CrashWorkload.h).
        if (slot % 2 == 0)
            state[key] = prefs.GetInt(key, -1);
        else
            state[key] = prefs.GetString(key, "<wrong kind>");
    }
    return state;
}

TEST_F(CrashSafetyTest, PreferencesKeepEveryValueBeforeOrAfterTheWriteInProgress) {
    const std::filesystem::path file = dir / "prefs.db";
    PrefsState confirmed;  // the state after write `done`
    uint32_t done = 0;
    int kills = 0, inProgressKept = 0;
    for (; kills < Kills(); ++kills) {
        const auto finished = RunAndKill({"prefs", file.string(), std::to_string(done + 1)}, 6000);
        const uint32_t last = finished.empty() ? done : finished.back();
        ASSERT_TRUE(finished.empty() || finished.front() == done + 1) << "seed " << seed;

        PrefsState before = confirmed;  // after `last`
        for (uint32_t n = done + 1; n <= last; ++n) reliability::Apply(reliability::PrefsWriteNumber(n), before);
        PrefsState after = before;  // after the write that was in progress
        reliability::Apply(reliability::PrefsWriteNumber(last + 1), after);

        engine::test::LogCapture log;
        auto prefs = engine::SqlitePreferences::Open(file);
        ASSERT_NE(prefs, nullptr) << "kill " << kills << ", seed " << seed;
        ASSERT_TRUE(log.entries.empty()) << "kill " << kills << ", seed " << seed << ": " << log.entries[0].text;
        const PrefsState found = ReadStore(*prefs);
        prefs.reset();
        if (found == after) {
            ++inProgressKept;
            done = last + 1;
            confirmed = after;
        } else {
            ASSERT_EQ(Describe(found), Describe(before)) << "kill " << kills << " after write " << last << ", seed "
                                                         << seed << "; the next write would give " << Describe(after);
            done = last;
            confirmed = before;
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".damaged-"), std::string::npos) << entry.path();
    std::printf(
        "[ kills ] %d kills of the preferences writer survived, %u writes, %d kept the write in progress "
        "(seed %u)\n",
        kills, done, inProgressKept, seed);
    EXPECT_GT(done, static_cast<uint32_t>(kills / 2)) << "the kills came before the writes started";
}

TEST_F(CrashSafetyTest, InputRecordFilesAreWholeOrAbsent) {
    const std::filesystem::path folder = dir / "InputRecords";
    int kills = 0, files = 0;
    for (; kills < Kills(); ++kills) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const auto finished = RunAndKill({"records", folder.string(), "1"}, 20000);
        const uint32_t last = finished.empty() ? 0 : finished.back();

        // In the order they were written: inputRecords.json, inputRecords_1.json, ...
        std::vector<std::filesystem::path> records;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".") && name.ends_with(".tmp")) continue;  // a write cut short, under its own name
            ASSERT_TRUE(name.starts_with("inputRecords") && name.ends_with(".json")) << name;
            records.push_back(entry.path());
        }
        std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
            return a.string().size() != b.string().size() ? a.string().size() < b.string().size() : a < b;
        });
        ASSERT_TRUE(records.size() == last || records.size() == last + 1)
            << records.size() << " files after " << last << " reported, kill " << kills << ", seed " << seed;
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_TRUE(ReadAll(records[i]) == reliability::RecordText(static_cast<uint32_t>(i + 1)))
                << records[i] << " is not the whole record, kill " << kills << ", seed " << seed;
            game::InputReplay replay;
            const engine::Status loaded = replay.Load(records[i]);
            EXPECT_TRUE(loaded) << loaded.error();
        }
        files += static_cast<int>(records.size());
    }
    std::printf("[ kills ] %d kills of the record writer survived, %d whole files checked (seed %u)\n", kills, files,
                seed);
    EXPECT_GT(files, kills / 2) << "the kills came before the files were written";
}

// The game itself, killed again and again in one data folder as a player's phone might kill it: the
// store always opens undamaged and the level reached never goes back.
TEST_F(CrashSafetyTest, TheGameKilledMidRunNeverLosesItsProgress) {
    const std::filesystem::path data = dir / "data";
    const std::filesystem::path scenario = dir / "levels.json";
    {
        std::ofstream out(scenario);
        out << R"({"version": 1, "seed": 3, "maxSeconds": 40, "steps": [{"at": 12, "do": "level", "result": "win"})";
        for (int i = 0; i < 8; ++i) out << R"(, {"after": 3.5, "do": "level", "result": "win"})";
        out << "]}";
    }
    const std::vector<std::string> args = {"--headless", "--scenario", scenario.string(), "--data-dir", data.string()};
    // One whole run first: how long a run takes in this build sets the range of the kill moments.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(std::system((std::string(SKYWORM_BINARY) + " --headless --scenario " + scenario.string() +
                           " --data-dir " + data.string() + " >/dev/null 2>&1")
                              .c_str()),
              0);
    const auto wholeRun =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    int levelUi = engine::SqlitePreferences::Open(data / "prefs.db")->GetInt("levelNo_UI", 1);
    const int levelAfterWholeRun = levelUi;
    int sessions = 1, launches = 1;

    const int kills = std::max(20, Kills() / 10);
    for (int kill = 0; kill < kills; ++kill) {
        {
            ChildProcess game(SKYWORM_BINARY, args, true);
            ASSERT_TRUE(game.started());
            ++launches;
            std::this_thread::sleep_for(moments.Delay(static_cast<int>(wholeRun.count() * 6 / 5)));
        }
        engine::test::LogCapture log;
        auto prefs = engine::SqlitePreferences::Open(data / "prefs.db");
        ASSERT_NE(prefs, nullptr) << "kill " << kill << ", seed " << seed;
        ASSERT_TRUE(log.entries.empty()) << "kill " << kill << ", seed " << seed << ": " << log.entries[0].text;
        const int nowUi = prefs->GetInt("levelNo_UI", 1);
        const int nowSessions = prefs->GetInt("GameSession", 0);
        EXPECT_GE(nowUi, levelUi) << "kill " << kill << ", seed " << seed;
        EXPECT_GE(nowSessions, sessions) << "kill " << kill << ", seed " << seed;
        EXPECT_LE(nowSessions, launches);
        levelUi = nowUi;
        sessions = nowSessions;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".damaged-"), std::string::npos) << entry.path();
        if (name.starts_with("inputRecords")) {
            game::InputReplay replay;
            const engine::Status loaded = replay.Load(entry.path());
            EXPECT_TRUE(loaded) << loaded.error();
        }
    }
    std::printf("[ kills ] %d kills of the game survived, level %d reached, %d sessions counted (seed %u)\n", kills,
                levelUi, sessions, seed);
    EXPECT_GT(levelUi, levelAfterWholeRun) << "no killed run got as far as a won level";
}

}  // namespace
