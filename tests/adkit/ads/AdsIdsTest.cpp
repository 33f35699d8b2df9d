/*
 * Checks how ad identifiers are loaded from a build settings JSON file: the form of the shipped
 * values, the values read from a file the test writes, and the refusal of unusable files. A
 * refused file must make Load return false and log one error naming the file and the key at fault,
 * and the identifiers loaded before it must stay in force.
 */
#include "adkit/ads/AdsIds.h"

#include "LogCapture.h"
#include "TempDir.h"
#include "WorldFixture.h"

#include <fstream>
#include <regex>

namespace {

using adkit::AdsIds;

class AdsIdsTest : public testing_support::WorldFixture {
protected:
    std::filesystem::path Write(const std::string& text) {
        std::filesystem::path file = dir / "build_settings.json";
        std::ofstream(file) << text;
        return file;
    }
    // Only the app key and the first tier vary. The rest stays the same in each file, so a refusal
    // can be traced to the argument that changed.
    std::string Settings(const std::string& key, const std::string& tier1) {
        return R"({"version": 1, "mediationAppKey": ")" + key + R"(",
                   "appOpenAdUnits": {"tier1": ")" +
               tier1 + R"(",
                                      "tier2": "ca-app-pub-1111111111111111/2222222222",
                                      "tier3": "ca-app-pub-1111111111111111/3333333333"},
                   "consentTestDevices": []})";
    }
    engine::test::TempDir dir;
};

TEST_F(AdsIdsTest, ShippedSettingsHaveTheIdentifierForms) {
    // regex_match needs the whole text to fit, so an extra character fails just as a missing one
    // does. The key must be nine lower-case hex digits.
    const std::regex appKey("[0-9a-f]{9}");
    const std::regex adUnit("ca-app-pub-[0-9]{16}/[0-9]{10}");
    EXPECT_TRUE(std::regex_match(AdsIds::SDKKey(), appKey));
    for (const std::string& id : {AdsIds::AppOpenAdTier1(), AdsIds::AppOpenAdTier2(), AdsIds::AppOpenAdTier3()})
        EXPECT_TRUE(std::regex_match(id, adUnit)) << id;
    EXPECT_NE(AdsIds::AppOpenAdTier1(), AdsIds::AppOpenAdTier2());
}

TEST_F(AdsIdsTest, ReadsTheGivenFile) {
    ASSERT_TRUE(AdsIds::Load(Write(Settings("0a1b2c3d4", "ca-app-pub-1111111111111111/1111111111"))));
    EXPECT_EQ(AdsIds::SDKKey(), "0a1b2c3d4");
    EXPECT_EQ(AdsIds::AppOpenAdTier1(), "ca-app-pub-1111111111111111/1111111111");
    EXPECT_EQ(AdsIds::AppOpenAdTier3(), "ca-app-pub-1111111111111111/3333333333");
}

TEST_F(AdsIdsTest, UnusableSettingsStopWithTheFileAndKeyButNeverTheValue) {
    // A good load comes first so that the failed ones have known values to leave in place.
    ASSERT_TRUE(AdsIds::Load(Write(Settings("0a1b2c3d4", "ca-app-pub-1111111111111111/1111111111"))));
    // The bad values each break one rule: capitals in the key, eight digits instead of nine, and a
    // publisher number shorter than 16 digits. Truncated JSON has no key to blame, so that row
    // looks for the file name instead.
    struct Case {
        std::string text;  // empty: no file at all
        std::string key;
        std::string secret;
    } cases[] = {
        {"", "mediationAppKey", ""},
        {Settings("0A1B2C3D4", "ca-app-pub-1111111111111111/1111111111"), "mediationAppKey", "0A1B2C3D4"},
        {Settings("0a1b2c3d", "ca-app-pub-1111111111111111/1111111111"), "mediationAppKey", "0a1b2c3d"},
        {Settings("0a1b2c3d4", "ca-app-pub-99999999999999/1111111111"), "tier1", "99999999999999"},
        {"{\"version\": 1, ", "build_settings.json", ""},
    };
    for (const Case& c : cases) {
        // Without this the row that has no text would find the file written by the good load
        // above.
        std::filesystem::remove(dir / "build_settings.json");
        const std::filesystem::path file = c.text.empty() ? dir / "build_settings.json" : Write(c.text);
        // A new capture for each case keeps the count of one error from including earlier cases.
        engine::test::LogCapture log;
        EXPECT_FALSE(AdsIds::Load(file)) << c.key;
        ASSERT_EQ(log.Count(engine::LogKind::Error), 1) << c.key;
        const std::string& line = log.entries.back().text;
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.key), std::string::npos) << line;
        // Searching for an empty text succeeds at position 0, so rows without a secret have to
        // skip this check.
        if (!c.secret.empty()) {
            EXPECT_EQ(line.find(c.secret), std::string::npos) << line;
        }
        EXPECT_EQ(AdsIds::SDKKey(), "0a1b2c3d4") << "a failed load keeps what was read before";
    }
}

}  // namespace
