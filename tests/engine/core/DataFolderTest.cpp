/*
 * Checks how the data folder is chosen, created and replaced. The default is worked out from
 * environment variables, which EnvVar swaps for one scope, while the current folder is
 * process-wide state that a test has to put back.
 */
#include "engine/core/DataFolder.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace engine {
namespace {

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Not owned: the name has to outlive the object, which string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, DefaultFollowsXdgDataHome) {
    const struct {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/srv/data", "/srv/data/skyworm"},
        {"relative/data", "/home/tester/.local/share/skyworm"},
        {"", "/home/tester/.local/share/skyworm"},
        {nullptr, "/home/tester/.local/share/skyworm"},
    };
    EnvVar home("HOME", "/home/tester");
    for (const auto& c : cases) {
        // Destroyed at the end of each round, so every case starts from the variable's original
        // state. A relative or empty value falls back to the folder under HOME.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DataFolder::Default(), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(DataFolder, EnsureCreatesTheFolderOrSaysWhyNot) {
    test::TempDir dir;
    const auto nested = dir / "a" / "b" / "skyworm";
    Status made = DataFolder::Ensure(nested);
    EXPECT_TRUE(made) << made.error();
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(DataFolder::Ensure(nested)) << "an existing folder is fine";

    const auto blocker = dir / "file";
    std::ofstream(blocker) << "x";
    // A regular file stands in the way both as the folder itself and as the parent of one.
    for (const auto& path : {blocker, blocker / "below"}) {
        Status refused = DataFolder::Ensure(path);
        ASSERT_FALSE(refused) << path;
        EXPECT_NE(refused.error().find("'" + path.string() + "'"), std::string::npos) << refused.error();
    }
}

TEST(DataFolder, SetChangesWhatGetReturns) {
    const std::filesystem::path before = DataFolder::Get();
    DataFolder::Set("/tmp/skyworm-elsewhere");
    EXPECT_EQ(DataFolder::Get(), std::filesystem::path("/tmp/skyworm-elsewhere"));
    DataFolder::Set(before);
}

}  // namespace
}  // namespace engine
