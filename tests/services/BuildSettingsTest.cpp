/*
 * Pins down how build settings are read from JSON text and how secrets are masked for display.
 * Most cases start from one valid sample, kGood, and either parse it as it stands or break one
 * piece of it. A failed read must name the path of the offending key without printing its value.
 */
#include "services/BuildSettings.h"

#include <gtest/gtest.h>

namespace {

const char* kGood = R"({
    "version": 1,
    "mediationAppKey": "0a1b2c3d4",
    "appOpenAdUnits": {"tier1": "ca-app-pub-1234567890123456/1234567890",
                       "tier2": "ca-app-pub-1234567890123456/2234567890",
                       "tier3": "ca-app-pub-1234567890123456/3234567890"},
    "consentTestDevices": ["0123456789ABCDEF0123456789ABCDEF"],
    "someoneElsesKey": {"left": "alone"}
})";

TEST(BuildSettings, TheShippedFileIsWellFormed) {
    auto s = services::BuildSettings::Load(services::BuildSettings::DefaultFile());
    ASSERT_TRUE(s) << s.error();
    // The list is a fixed four entries plus one per consent test device, so two devices must give
    // six.
    EXPECT_EQ(s->Secrets().size(), 4u + s->consentTestDevices.size());
}

TEST(BuildSettings, ReadsKnownKeysAndLeavesOthersToTheirReaders) {
    auto s = services::BuildSettings::Parse(kGood);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->mediationAppKey, "0a1b2c3d4");
    EXPECT_EQ(s->appOpenAdUnits.tier3, "ca-app-pub-1234567890123456/3234567890");
    // kGood has no such key, so this value is the default for an absent one.
    EXPECT_EQ(s->consentDebugGeography, "disabled");
}

TEST(BuildSettings, RejectsMalformedIdentifiersWithoutEchoingThem) {
    struct Case {
        std::string from, to, path;
    };
    const Case cases[] = {
        {"\"version\": 1", "\"version\": 2", "version"},
        {"0a1b2c3d4", "0A1B2C3D4", "mediationAppKey"},
        {"0a1b2c3d4", "0a1b2c3d", "mediationAppKey"},
        {"ca-app-pub-1234567890123456/2234567890", "ca-app-pub-123456789012345/2234567890", "appOpenAdUnits.tier2"},
        {"ca-app-pub-1234567890123456/3234567890", "ca-app-pub-1234567890123456-3234567890", "appOpenAdUnits.tier3"},
        {"0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdef", "consentTestDevices[0]"},
        {"\"tier1\"", "\"tierOne\"", "appOpenAdUnits.tier1"},
    };
    for (const auto& c : cases) {
        std::string text = kGood;
        // Only the first match is replaced, and each from text must occur in kGood: a missed find
        // gives npos, and replace then throws.
        text.replace(text.find(c.from), c.from.size(), c.to);
        auto read = services::BuildSettings::Parse(text);
        ASSERT_FALSE(read) << c.to;
        const std::string& error = read.error();
        EXPECT_TRUE(error.starts_with(c.path)) << error;
        // The eight-character key is left out of the echo check; the nine-character "tierOne" with
        // its quotes is still checked.
        if (c.to.size() > 8) {
            EXPECT_EQ(error.find(c.to), std::string::npos) << error;
        }
    }
}

TEST(MaskSecret, ShowsAtMostTheLastFourCharacters) {
    EXPECT_EQ(services::MaskSecret("ca-app-pub-1234567890123456/3234567890"), "…7890");
    EXPECT_EQ(services::MaskSecret("0a1b2c3d4"), "…c3d4");
    EXPECT_EQ(services::MaskSecret("short"), "…");
}

}  // namespace
