#include "engine/core/Json.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

enum class Weather { Sunny, Rainy, Windy };

struct Entry {
    std::string name;
    float battery = 1.0f;
    int count = 3;
    Weather weather = Weather::Sunny;
    glm::vec3 spawn{0.0f, 1.0f, 0.0f};

    template <class V>
    void Fields(V& v)
    {
        v("name", name);
        v("battery", battery);
        v("count", count);
        v("weather", weather);
        v("spawn", spawn);
    }
    bool operator==(const Entry&) const = default;
};

// Declared out of alphabetical order on purpose.
struct Report {
    int version = 2;
    bool enabled = true;
    std::int64_t seed = 0;
    double gravity = -9.81;
    std::vector<Entry> entries;
    std::vector<int> scores;
    engine::Json extra;

    template <class V>
    void Fields(V& v)
    {
        v("version", version);
        v("enabled", enabled);
        v("seed", seed);
        v("gravity", gravity);
        v("entries", entries);
        v("scores", scores);
        v("extra", extra);
    }
    bool operator==(const Report&) const = default;
};

}  // namespace

template <>
struct engine::EnumNames<Weather> {
    static constexpr std::array<std::pair<Weather, std::string_view>, 3> values{
        {{Weather::Sunny, "Sunny"}, {Weather::Rainy, "Rainy"}, {Weather::Windy, "Windy"}}};
};

namespace engine {
namespace {

Report SampleReport()
{
    Report report;
    report.version = 7;
    report.enabled = false;
    report.seed = 9007199254740993;  // 2^53 + 1: lost if it ever went through a double
    report.gravity = -19.62;
    report.entries = {{"first", 0.1f, 0, Weather::Rainy, {1.5f, -2.0f, 3.25f}},
                      {"second", 1e-7f, -4, Weather::Windy, {0.0f, -0.0f, 3.4e38f}}};
    report.scores = {3, 1, 2};
    report.extra = Json::parse(R"({"any": ["thing", 1]})");
    return report;
}

TEST(Json, WritesDeclaredOrderIndentedWithShortFloats)
{
    Entry entry{"worm", 0.1f, 2, Weather::Windy, {1.0f, 0.5f, -2.0f}};
    EXPECT_EQ(ToJsonText(entry), R"({
    "name": "worm",
    "battery": 0.1,
    "count": 2,
    "weather": "Windy",
    "spawn": {
        "x": 1.0,
        "y": 0.5,
        "z": -2.0
    }
})");
    EXPECT_EQ(ToJsonText(entry, -1),
              R"({"name":"worm","battery":0.1,"count":2,"weather":"Windy","spawn":{"x":1.0,"y":0.5,"z":-2.0}})");
}

TEST(Json, RoundTripKeepsEveryValue)
{
    const Report original = SampleReport();
    Report read;
    std::string error;
    ASSERT_TRUE(FromJsonText(ToJsonText(original), read, &error)) << error;
    EXPECT_EQ(read, original);
    EXPECT_TRUE(std::signbit(read.entries[1].spawn.y));
}

TEST(Json, FloatsReadBackBitForBit)
{
    std::mt19937 bits(1234);
    for (int i = 0; i < 20000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        if (!std::isfinite(value))
            continue;
        Entry entry;
        entry.battery = value;
        Entry read;
        ASSERT_TRUE(FromJsonText(ToJsonText(entry, -1), read));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(read.battery), std::bit_cast<std::uint32_t>(value)) << value;
    }
}

TEST(Json, MissingKeysKeepCurrentValues)
{
    Report report;
    report.version = 9;
    report.scores = {5};
    ASSERT_TRUE(FromJsonText(R"({"enabled": false, "entries": [{"name": "only name"}]})", report));
    EXPECT_EQ(report.version, 9);
    EXPECT_EQ(report.scores, std::vector<int>{5});
    EXPECT_FALSE(report.enabled);
    ASSERT_EQ(report.entries.size(), 1u);
    const Entry expected{"only name"};
    EXPECT_EQ(report.entries[0], expected) << "a new element starts from the record's defaults";

    Entry entry;
    ASSERT_TRUE(FromJsonText(R"({"spawn": {"x": 4}})", entry));
    EXPECT_EQ(entry.spawn, glm::vec3(4.0f, 1.0f, 0.0f));
}

TEST(Json, EnumsReadFromNameOrNumber)
{
    const std::pair<const char*, Weather> cases[] = {
        {R"({"weather": "Rainy"})", Weather::Rainy},
        {R"({"weather": 2})", Weather::Windy},
        {R"({"weather": "1"})", Weather::Rainy},
        {R"({"weather": 0})", Weather::Sunny},
    };
    for (const auto& [text, expected] : cases) {
        Entry entry;
        entry.weather = Weather::Windy == expected ? Weather::Sunny : Weather::Windy;
        std::string error;
        EXPECT_TRUE(FromJsonText(text, entry, &error)) << text << ": " << error;
        EXPECT_EQ(entry.weather, expected) << text;
    }
}

struct BadCase {
    const char* text;
    const char* error;
};

TEST(Json, WrongValueFailsWithItsPathAndChangesNothing)
{
    const BadCase cases[] = {
        {R"({"version": 5, "entries": [{}, {}, {"battery": "full"}]})", "/entries/2/battery: expected number"},
        {R"({"entries": [{"weather": "Snowy"}]})",
         "/entries/0/weather: unknown name \"Snowy\" (expected one of: Sunny, Rainy, Windy)"},
        {R"({"entries": [{"weather": true}]})", "/entries/0/weather: expected name or number"},
        {R"({"entries": [{"spawn": {"y": "up"}}]})", "/entries/0/spawn/y: expected number"},
        {R"({"entries": {}})", "/entries: expected array"},
        {R"({"scores": [1, "2"]})", "/scores/1: expected integer"},
        {R"({"version": 1.5})", "/version: expected integer"},
        {R"({"version": 3000000000})", "/version: integer out of range"},
        {R"({"enabled": 1})", "/enabled: expected boolean"},
        {R"({"entries": [{"name": 4}]})", "/entries/0/name: expected string"},
        {R"({"entries": [{"battery": 1e300}]})", "/entries/0/battery: number out of range"},
        {"[1, 2]", "document: expected object"},
    };
    for (const BadCase& bad : cases) {
        Report report = SampleReport();
        std::string error;
        EXPECT_FALSE(FromJsonText(bad.text, report, &error)) << bad.text;
        EXPECT_EQ(error, bad.error) << bad.text;
        EXPECT_EQ(report, SampleReport()) << bad.text;
    }
}

TEST(Json, WholeNumbersWrittenAsFloatsReadAsIntegers)
{
    Report report;
    ASSERT_TRUE(FromJsonText(R"({"version": 4.0, "seed": -12})", report));
    EXPECT_EQ(report.version, 4);
    EXPECT_EQ(report.seed, -12);
}

TEST(Json, TextThatIsNotADocumentFailsWithoutThrowing)
{
    const char* texts[] = {"", "   ", "{", "not json", R"({"version": })", "[1, 2", "1e999", "{\"a\": 1} trailing"};
    for (const char* text : texts) {
        Report report = SampleReport();
        std::string error;
        bool ok = true;
        EXPECT_NO_THROW(ok = FromJsonText(text, report, &error)) << text;
        EXPECT_FALSE(ok) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
        EXPECT_EQ(report, SampleReport()) << text;

        Json json = Json::array();
        EXPECT_FALSE(ParseJson(text, json, &error)) << text;
        EXPECT_EQ(json, Json::array()) << text;
    }
}

TEST(Json, ErrorIsLoggedOnlyWhenTheCallerDidNotAskForIt)
{
    test::LogCapture log;
    Report report;
    std::string error;
    EXPECT_FALSE(FromJsonText(R"({"version": "x"})", report, &error));
    EXPECT_TRUE(log.entries.empty());

    EXPECT_FALSE(FromJsonText(R"({"version": "x"})", report));
    EXPECT_FALSE(FromJsonText("{", report));
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.Count(LogKind::Error), 2);
    EXPECT_NE(log.entries[0].text.find("/version: expected integer"), std::string::npos) << log.entries[0].text;
}

TEST(Json, EnumWithoutANameIsWrittenAsItsNumber)
{
    Entry entry;
    entry.weather = static_cast<Weather>(7);
    const Json json = ToJson(entry);
    EXPECT_EQ(json["weather"], 7);
    Entry read;
    ASSERT_TRUE(FromJson(json, read));
    EXPECT_EQ(read.weather, static_cast<Weather>(7));
}

TEST(Json, BadUtf8IsReplacedNotThrown)
{
    Entry entry;
    entry.name = "bad \xFF byte";
    std::string text;
    EXPECT_NO_THROW(text = ToJsonText(entry));
    EXPECT_NE(text.find("bad \xEF\xBF\xBD byte"), std::string::npos);
}

}  // namespace
}  // namespace engine
