// A headless run whose preferences cannot be kept stops before it plays: exit 1 after one line
// saying why and where, and the store on disk is left exactly as it was (never moved aside, never
// started afresh), so the progress in it is still there once the cause is fixed.
#include "SkywormBinary.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::RunSkyworm;
using testing_support::SplitLines;

struct Case {
    const char* name;
    bool needsNonRoot;  // file permissions do not stop root
    std::function<void(const fs::path& data)> spoil;
    std::function<void(const fs::path& data)> mend;
};

const Case kCases[] = {
    {"journal replaced by a folder", false, [](const fs::path& d) { fs::create_directory(d / "prefs.db-wal"); },
     [](const fs::path& d) { fs::remove(d / "prefs.db-wal"); }},
    {"shared memory replaced by a folder", false, [](const fs::path& d) { fs::create_directory(d / "prefs.db-shm"); },
     [](const fs::path& d) { fs::remove(d / "prefs.db-shm"); }},
    {"read-only store", true, [](const fs::path& d) { ::chmod((d / "prefs.db").c_str(), 0444); },
     [](const fs::path& d) { ::chmod((d / "prefs.db").c_str(), 0644); }},
    {"read-only data folder", true, [](const fs::path& d) { ::chmod(d.c_str(), 0555); },
     [](const fs::path& d) { ::chmod(d.c_str(), 0755); }},
};

TEST(UnsaveableStoreCliTest, ARunThatCannotSaveExitsOneAndLeavesTheStoreAsItWas) {
    for (const Case& c : kCases) {
        if (c.needsNonRoot && ::geteuid() == 0) continue;
        SCOPED_TRACE(c.name);
        engine::test::TempDir dir;
        const fs::path data = dir / "data";
        fs::create_directories(data);
        // One level won, so the store holds progress worth keeping.
        ASSERT_EQ(RunSkyworm("--headless --autopilot --levels 1 --data-dir " + data.string(), dir / "out", dir / "err"),
                  0)
            << ReadText(dir / "err");
        for (const char* side : {"prefs.db-wal", "prefs.db-shm"}) fs::remove(data / side);
        const std::string before = ReadText(data / "prefs.db");

        c.spoil(data);
        const int status =
            RunSkyworm("--headless --autopilot --levels 1 --data-dir " + data.string(), dir / "out", dir / "err");
        c.mend(data);

        EXPECT_EQ(status, 1);
        const auto lines = SplitLines(ReadText(dir / "err"));
        ASSERT_EQ(lines.size(), 1u) << ReadText(dir / "err");
        EXPECT_TRUE(lines[0].starts_with("skyworm: progress cannot be saved")) << lines[0];
        EXPECT_NE(lines[0].find((data / "prefs.db").string()), std::string::npos) << lines[0];
        EXPECT_EQ(ReadText(data / "prefs.db"), before);
        EXPECT_FALSE(fs::exists(data / "prefs.db.damaged-1"));
    }
}

}  // namespace
