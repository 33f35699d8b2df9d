/*
 * Checks the conversion between records and JSON text in both directions, along with the parser's
 * own limits and error messages. The records list their members in a Fields visitor, and the same
 * list drives writing, lenient reading of stored text and strict reading through StrictObject.
 * Reading starts from a base record and overwrites only what the text names, so the tests pick
 * bases that make an ignored key visible. Failures come back as a Result or an error string that
 * starts with the path of the bad value.
 */
#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

enum class Weather { Sunny, Rainy, Windy };

// The defaults differ from zero in several members, so a test can tell a kept default from a value
// that was merely zeroed.
struct Entry {
    std::string name;
    float battery = 1.0f;
    int count = 3;
    Weather weather = Weather::Sunny;
    glm::vec3 spawn{0.0f, 1.0f, 0.0f};

    // The order of these calls is the order of the keys in the written text.
    template <class V>
    void Fields(V& v) {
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
    // Holds arbitrary JSON, which has to survive a round trip although no record describes it.
    engine::Json extra;

    template <class V>
    void Fields(V& v) {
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

// Has to stand outside the unnamed namespace, because a template can only be specialized in a
// scope that encloses it, and before the first use that would instantiate the general template for
// Weather.
template <>
struct engine::EnumNames<Weather> {
    static constexpr std::array<std::pair<Weather, std::string_view>, 3> values{
        {{Weather::Sunny, "Sunny"}, {Weather::Rainy, "Rainy"}, {Weather::Windy, "Windy"}}};
};

namespace engine {
namespace {

Report SampleReport() {
    Report report;
    report.version = 7;
    report.enabled = false;
    report.seed = 9007199254740993;  // 2^53 + 1: lost if it ever went through a double
    report.gravity = -19.62;
    // The numbers sit at awkward spots: 0.1 has no exact binary form, -0.0 compares equal to 0.0,
    // and 3.4e38 lies just below the largest float.
    report.entries = {{"first", 0.1f, 0, Weather::Rainy, {1.5f, -2.0f, 3.25f}},
                      {"second", 1e-7f, -4, Weather::Windy, {0.0f, -0.0f, 3.4e38f}}};
    report.scores = {3, 1, 2};
    report.extra = Json::parse(R"({"any": ["thing", 1]})");
    return report;
}

TEST(Json, WritesDeclaredOrderIndentedWithShortFloats) {
    Entry entry{"worm", 0.1f, 2, Weather::Windy, {1.0f, 0.5f, -2.0f}};
    // 0.1f is written as 0.1 and not as the digits of its widened double, 0.10000000149011612.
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
    // An indent of -1 puts the whole document on one line without spaces.
    EXPECT_EQ(ToJsonText(entry, -1),
              R"({"name":"worm","battery":0.1,"count":2,"weather":"Windy","spawn":{"x":1.0,"y":0.5,"z":-2.0}})");
}

TEST(Json, RoundTripKeepsEveryValue) {
    const Report original = SampleReport();
    const Result<Report> read = FromJsonText<Report>(ToJsonText(original));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, original);
    // The comparison above can't see a lost sign, since -0.0 == 0.0 is true.
    EXPECT_TRUE(std::signbit(read->entries[1].spawn.y));
}

TEST(Json, FloatsReadBackBitForBit) {
    // The fixed seed makes the generator produce the same bit patterns in each run, so a failure
    // can be repeated.
    std::mt19937 bits(1234);
    for (int i = 0; i < 20000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        // Infinities and NaNs have no JSON number; they make up about one in 256 random patterns.
        if (!std::isfinite(value)) continue;
        Entry entry;
        entry.battery = value;
        const Result<Entry> read = FromJsonText<Entry>(ToJsonText(entry, -1));
        ASSERT_TRUE(read);
        // Comparing the bits also catches a zero that lost its sign, which a float comparison
        // would accept.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(read->battery), std::bit_cast<std::uint32_t>(value)) << value;
    }
}

TEST(Json, MissingKeysKeepCurrentValues) {
    Report base;
    base.version = 9;
    base.scores = {5};
    // The values 9 and {5} differ from the defaults of Report, so finding them afterwards shows
    // that the base was used and not a fresh record.
    const Result<Report> read = FromJsonText(R"({"enabled": false, "entries": [{"name": "only name"}]})", base);
    ASSERT_TRUE(read);
    const Report& report = *read;
    EXPECT_EQ(report.version, 9);
    EXPECT_EQ(report.scores, std::vector<int>{5});
    EXPECT_FALSE(report.enabled);
    ASSERT_EQ(report.entries.size(), 1u);
    const Entry expected{"only name"};
    EXPECT_EQ(report.entries[0], expected) << "a new element starts from the record's defaults";

    // Vectors keep missing parts too: only x is replaced, and y stays at its default of 1.
    const Result<Entry> entry = FromJsonText<Entry>(R"({"spawn": {"x": 4}})");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->spawn, glm::vec3(4.0f, 1.0f, 0.0f));
}

TEST(Json, EnumsReadFromNameOrNumber) {
    const std::pair<const char*, Weather> cases[] = {
        {R"({"weather": "Rainy"})", Weather::Rainy},
        {R"({"weather": 2})", Weather::Windy},
        {R"({"weather": "1"})", Weather::Rainy},
        {R"({"weather": 0})", Weather::Sunny},
    };
    for (const auto& [text, expected] : cases) {
        Entry base;
        // Starts from a value other than the expected one, so a key that was silently ignored
        // can't pass. For Windy the base is Sunny, and for the others it is Windy.
        base.weather = Weather::Windy == expected ? Weather::Sunny : Weather::Windy;
        const Result<Entry> entry = FromJsonText(text, base);
        ASSERT_TRUE(entry) << text << ": " << entry.error();
        EXPECT_EQ(entry->weather, expected) << text;
    }
}

struct BadCase {
    const char* text;
    const char* error;
};

TEST(Json, WrongValueFailsWithItsPath) {
    // The path counts elements in the text: two empty entries are accepted first, so the bad
    // battery is at entries[2]. 3000000000 is a whole number but exceeds the largest int, and
    // 1e300 fits a double but not a float, so both need a range check and not just a type check.
    const BadCase cases[] = {
        {R"({"version": 5, "entries": [{}, {}, {"battery": "full"}]})",
         "entries[2].battery: expected a number, got \"full\""},
        {R"({"entries": [{"weather": "Snowy"}]})",
         "entries[0].weather: expected one of \"Sunny\", \"Rainy\", \"Windy\", got \"Snowy\""},
        {R"({"entries": [{"weather": true}]})",
         "entries[0].weather: expected one of \"Sunny\", \"Rainy\", \"Windy\", got true"},
        {R"({"entries": [{"spawn": {"y": "up"}}]})", "entries[0].spawn.y: expected a number, got \"up\""},
        {R"({"entries": {}})", "entries: expected an array, got an object"},
        {R"({"scores": [1, "2"]})", "scores[1]: expected a whole number, got \"2\""},
        {R"({"version": 1.5})", "version: expected a whole number, got 1.5"},
        {R"({"version": 3000000000})",
         "version: expected a whole number from -2147483648 to 2147483647, got 3000000000"},
        {R"({"enabled": 1})", "enabled: expected true or false, got 1"},
        {R"({"entries": [{"name": 4}]})", "entries[0].name: expected a string, got 4"},
        {R"({"entries": [{"battery": 1e300}]})",
         "entries[0].battery: expected a number within the range of a float, got 1e+300"},
        {"[1, 2]", "document: expected an object, got an array"},
    };
    for (const BadCase& bad : cases) {
        const Result<Report> report = FromJsonText(bad.text, SampleReport());
        ASSERT_FALSE(report) << bad.text;
        EXPECT_EQ(report.error(), bad.error) << bad.text;
    }
}

// The same reader takes stored records and hand-written files; only what it does with keys no field
// names, and with enumerations stored as numbers, differs.
TEST(Json, HandWrittenTextIsRefusedWhereStoredTextIsPassedOver) {
    const BadCase cases[] = {
        {R"({"later": 1})", "later: unknown key"},
        {R"({"entries": [{"name": "a", "colour": "red"}]})", "entries[0].colour: unknown key"},
        {R"({"entries": [{"spawn": {"x": 1, "q": 2}}]})", "entries[0].spawn.q: unknown key"},
        {R"({"entries": [{"weather": 2}]})", "entries[0].weather: expected one of"},
    };
    for (const BadCase& bad : cases) {
        Result<Json> json = ParseJson(bad.text);
        ASSERT_TRUE(json) << bad.text;
        // The lenient reader skips the unknown keys and takes weather 2 as Windy.
        EXPECT_TRUE(FromJson<Report>(*json)) << "stored: " << bad.text;
        Report report;
        std::string error;
        // StrictObject reports through the string it was given, so each case needs an empty one.
        EXPECT_FALSE(StrictObject(*json, "", error).Read(report)) << bad.text;
        // Only the start is compared, because the full message can go on to list the accepted
        // names.
        EXPECT_TRUE(error.starts_with(bad.error)) << bad.text << " -> " << error;
    }
}

TEST(Json, VectorsReadAsArraysOrObjectsAndInfinityIsSpelledOut) {
    auto report = FromJsonText<Report>(
        R"({"entries": [{"spawn": [1, 2, 3], "battery": "Infinity"}, {"spawn": {"z": 4}, "battery": "-Infinity"}]})");
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(report->entries[0].spawn, glm::vec3(1, 2, 3));
    EXPECT_EQ(report->entries[0].battery, std::numeric_limits<float>::infinity());
    // The object form names only z, so x and y keep the defaults 0 and 1.
    EXPECT_EQ(report->entries[1].spawn, glm::vec3(0, 1, 4));
    EXPECT_EQ(report->entries[1].battery, -std::numeric_limits<float>::infinity());
    // An array must have exactly three numbers, whereas an object may leave some out.
    for (const char* bad : {R"({"entries": [{"spawn": [1, 2]}]})", R"({"entries": [{"spawn": [1, "2", 3]}]})",
                            R"({"entries": [{"battery": "Lots"}]})"})
        EXPECT_FALSE(FromJsonText<Report>(bad)) << bad;
}

TEST(Json, WholeNumbersWrittenAsFloatsReadAsIntegers) {
    const Result<Report> report = FromJsonText<Report>(R"({"version": 4.0, "seed": -12})");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->version, 4);
    EXPECT_EQ(report->seed, -12);

    // A field with a range reads whole numbers the same way, and still refuses fractions.
    const Result<Json> json = ParseJson(R"({"level": 3.0, "levels": [1.0, 2], "half": 3.5, "halves": [2.5]})");
    ASSERT_TRUE(json);
    std::string error;
    // Keys can also be read one at a time. The two fraction keys are not asked for here, and ok()
    // still holds.
    StrictObject o(*json, "", error);
    int level = 0;
    std::vector<int> levels;
    o("level", level, Range{1, 5});
    o("levels", levels, Range{1, 5});
    EXPECT_TRUE(o.ok()) << error;
    EXPECT_EQ(level, 3);
    EXPECT_EQ(levels, (std::vector<int>{1, 2}));
    std::string refused;
    StrictObject fraction(*json, "", refused);
    fraction("half", level, Range{1, 5});
    EXPECT_TRUE(refused.starts_with("half: expected a whole number")) << refused;
    // The string still holds the message about "half" and is shared with the next reader.
    refused.clear();
    StrictObject fractions(*json, "", refused);
    fractions("halves", levels, Range{1, 5});
    EXPECT_TRUE(refused.starts_with("halves[0]: ")) << refused;
    // The failed read left the list from the earlier successful one in place.
    EXPECT_EQ(levels, (std::vector<int>{1, 2}));
}

TEST(Json, TextThatIsNotADocumentFailsWithoutThrowing) {
    const char* texts[] = {"", "   ", "{", "not json", R"({"version": })", "[1, 2", "1e999", "{\"a\": 1} trailing"};
    for (const char* text : texts) {
        // Declared outside the macro, which wraps its statement in a scope of its own, and needs
        // some value before the assignment.
        Result<Report> report = Failure{"unset"};
        EXPECT_NO_THROW(report = FromJsonText<Report>(text)) << text;
        ASSERT_FALSE(report) << text;
        EXPECT_FALSE(report.error().empty()) << text;
        // The JSON library starts its exception texts with this marker, so finding it would mean
        // that a raw library message got through.
        EXPECT_EQ(report.error().find("json.exception"), std::string::npos) << report.error();
        EXPECT_FALSE(ParseJson(text)) << text;
    }
}

// What the parser refuses beyond the grammar, and the one line it says about it.
TEST(Json, ParserRefusesRepeatsTrailingBytesAndDeepNesting) {
    // For example, nested(3) gives "[[[]]]".
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The object before the NUL takes 14 bytes, so byte 15 counts from one. A path is cut after 16
    // steps: a, b, two indices, c and eleven more indices in the last case. That text also never
    // closes its outer brackets, yet the depth is reported, because the limit is reached first.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"version": 2, "version": 1})", "document: the key \"version\" appears twice"},
        {R"({"a": [{"b": 1, "c": {"d": 1, "d": 2}}]})", "a[0].c: the key \"d\" appears twice"},
        {std::string(R"({"version": 2})") + '\0' + "anything", "parse error at byte 15: unexpected NUL byte"},
        {nested(kMaxJsonDepth + 1),
         "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]...: nested deeper than 256 levels"},
        {R"({"a": {"b": [[{"c": )" + nested(100000),
         "a.b[0][0].c[0][0][0][0][0][0][0][0][0][0][0]...: nested deeper than 256 levels"},
    };
    for (const auto& bad : cases) {
        const Result<Json> json = ParseJson(bad.text);
        // Shows only the first 40 characters, as the deepest text has more than 200,000.
        ASSERT_FALSE(json) << bad.text.substr(0, 40);
        EXPECT_EQ(json.error(), bad.error);
    }
    EXPECT_TRUE(ParseJson(nested(kMaxJsonDepth))) << "the limit itself is allowed";
    EXPECT_TRUE(ParseJson(R"({"a": {"x": 1}, "b": {"x": 2}})")) << "the same key in two objects is no repeat";
}

TEST(Json, ParseErrorsEscapeTheBytesTheyQuote) {
    const Result<Json> json = ParseJson("{\"a\": \"\xff\n\"}");
    ASSERT_FALSE(json);
    EXPECT_NE(json.error().find("\\xff"), std::string::npos) << json.error();
    // Holds whether char is signed or not: a byte from 0x80 up is either negative and fails the
    // first test, or too large for the second.
    for (const char c : json.error()) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << json.error();
}

TEST(Json, EnumWithoutANameIsWrittenAsItsNumber) {
    Entry entry;
    // 7 has no entry in EnumNames. Writing falls back to the number, and the lenient reader takes
    // it back without asking for a name, so the value isn't lost.
    entry.weather = static_cast<Weather>(7);
    const Json json = ToJson(entry);
    EXPECT_EQ(json["weather"], 7);
    const Result<Entry> read = FromJson<Entry>(json);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->weather, static_cast<Weather>(7));
}

TEST(Json, BadUtf8IsReplacedNotThrown) {
    Entry entry;
    entry.name = "bad \xFF byte";
    std::string text;
    EXPECT_NO_THROW(text = ToJsonText(entry));
    // These three bytes are U+FFFD, the replacement character, in UTF-8.
    EXPECT_NE(text.find("bad \xEF\xBF\xBD byte"), std::string::npos);
}

}  // namespace
}  // namespace engine
