/*
 * Runs one set of cases against both the in-memory and the SQLite store, through the Preferences
 * interface alone. For each store type the fixture makes a temporary folder, a log capture and a
 * new store, so no test sees another's values. MakeStore is the one place where the two types
 * differ.
 */
#include "engine/core/MemoryPreferences.h"
#include "engine/core/SqlitePreferences.h"

#include "LogCapture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace engine {
namespace {

// Both stores must behave the same through the interface the game uses.
template <class Store>
std::unique_ptr<Preferences> MakeStore(const test::TempDir& dir);

template <>
std::unique_ptr<Preferences> MakeStore<MemoryPreferences>(const test::TempDir&) {
    return std::make_unique<MemoryPreferences>();
}

// Open can return null, which SetUp turns into a failure before a test body uses the pointer.
template <>
std::unique_ptr<Preferences> MakeStore<SqlitePreferences>(const test::TempDir& dir) {
    return SqlitePreferences::Open(dir / "prefs.db");
}

template <class Store>
class PreferencesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies may dereference
    // the store without checking it.
    void SetUp() override { ASSERT_NE(prefs, nullptr); }

    // Member order matters: the store's initialiser uses the folder, and destruction runs
    // backwards, so the store closes while the folder and the log capture still exist.
    test::TempDir dir;
    test::LogCapture log;
    std::unique_ptr<Preferences> prefs = MakeStore<Store>(dir);
};

using Stores = ::testing::Types<MemoryPreferences, SqlitePreferences>;
TYPED_TEST_SUITE(PreferencesTest, Stores);

TYPED_TEST(PreferencesTest, MissingKeysGiveTheDefault) {
    // The base class depends on the template parameter, so the member is found only through
    // this->.
    Preferences& prefs = *this->prefs;
    EXPECT_FALSE(prefs.HasKey("coins"));
    EXPECT_EQ(prefs.GetInt("coins"), 0);
    EXPECT_EQ(prefs.GetInt("coins", 7), 7);
    EXPECT_EQ(prefs.GetString("name"), "");
    EXPECT_EQ(prefs.GetString("name", "guest"), "guest");
}

TYPED_TEST(PreferencesTest, ValuesRoundTrip) {
    Preferences& prefs = *this->prefs;
    const std::pair<std::string, int> ints[] = {{"zero", 0}, {"min", INT_MIN}, {"max", INT_MAX}, {"Emojis/3", -42}};
    // The quotes would break a store that pasted values into its SQL text. The "nul" value passes
    // its length, since the plain C-string constructor would stop after "a".
    const std::pair<std::string, std::string> strings[] = {
        {"empty", ""},
        {"quotes", "it's \"quoted\"; DROP TABLE prefs;--"},
        {"unicode",
         "j\xC3\xBC"
         "mp \xF0\x9F\x9A\x80"},
        {"nul", std::string("a\0b", 3)},
        {"", "empty key"},
    };
    // Everything is written before anything is read, so a key that disturbs another one shows up.
    for (const auto& [key, value] : ints) prefs.SetInt(key, value);
    for (const auto& [key, value] : strings) prefs.SetString(key, value);

    for (const auto& [key, value] : ints) {
        EXPECT_TRUE(prefs.HasKey(key)) << key;
        // The default 1 is not among the stored numbers, so a lost value cannot pass as a match,
        // not even the stored 0.
        EXPECT_EQ(prefs.GetInt(key, 1), value) << key;
    }
    for (const auto& [key, value] : strings) EXPECT_EQ(prefs.GetString(key, "default"), value) << key;
    EXPECT_EQ(this->log.Count(LogKind::Error), 0);
}

TYPED_TEST(PreferencesTest, IntAndStringReplaceEachOther) {
    Preferences& prefs = *this->prefs;
    prefs.SetInt("level", 5);
    prefs.SetString("level", "five");
    // A key holds one value of one kind. Reading it as the other kind gives the caller's default,
    // not a conversion or the value from before.
    EXPECT_EQ(prefs.GetInt("level", -1), -1);
    EXPECT_EQ(prefs.GetString("level"), "five");

    prefs.SetInt("level", 6);
    EXPECT_EQ(prefs.GetString("level", "none"), "none");
    EXPECT_EQ(prefs.GetInt("level"), 6);
    EXPECT_TRUE(prefs.HasKey("level"));
}

TYPED_TEST(PreferencesTest, DeleteKeyAndDeleteAll) {
    Preferences& prefs = *this->prefs;
    prefs.SetInt("a", 1);
    prefs.SetString("b", "two");
    prefs.DeleteKey("a");
    // Deleting a key that was never set is allowed and must not log an error, which the count at
    // the end confirms.
    prefs.DeleteKey("never-set");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("a", 9), 9);
    EXPECT_TRUE(prefs.HasKey("b"));

    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
    // A deleted key can be set again, and the store stays usable after DeleteAll.
    prefs.SetInt("a", 3);
    EXPECT_EQ(prefs.GetInt("a"), 3);
    EXPECT_EQ(this->log.Count(LogKind::Error), 0);
}

}  // namespace
}  // namespace engine
