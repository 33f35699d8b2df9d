/*
 * Checks that input files are read whole or refused with one line that starts with the path, and
 * that text quoted in messages is made printable. ReadJsonFile is tested on top of ReadInputFile,
 * so a refusal by the reader and an error from the parser arrive in the same form.
 */
#include "engine/core/InputFile.h"
#include "engine/core/Json.h"
#include "engine/core/OneLine.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace engine {
namespace {

TEST(InputFile, ReadsARegularFileWhole) {
    test::TempDir dir;
    // Makes 200,009 bytes, long enough for a read that stops early to show up.
    const std::string text = std::string("{\"a\": 1}\n") + std::string(200000, ' ');
    std::ofstream(dir.path() / "a.json", std::ios::binary) << text;
    const Result<std::string> read = ReadInputFile(dir.path() / "a.json");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, text);
}

// Each of these would block, never end, or fill the memory if it were read like a file.
TEST(InputFile, RefusesWhatIsNotASmallRegularFileWithOneLine) {
    test::TempDir dir;
    // Opening a fifo for reading normally waits for a writer, so a plain open here would hang the
    // test.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    std::ofstream(dir.path() / "big.json") << std::string(2000, ' ');
    const struct {
        std::filesystem::path file;
        std::uintmax_t limit;
        std::string error;
    } cases[] = {
        {dir.path() / "fifo", kMaxInputFileBytes, "is not a regular file"},
        {"/dev/zero", kMaxInputFileBytes, "is not a regular file"},
        {dir.path(), kMaxInputFileBytes, "is a folder, not a file"},
        {dir.path() / "absent.json", kMaxInputFileBytes, "cannot be read (No such file or directory)"},
        {dir.path() / "big.json", 1000, "larger than 1000 bytes, the limit for an input file"},
    };
    for (const auto& c : cases) {
        // The limit is passed in so that a file of 2000 bytes can exceed it; the default of 64 <<
        // 20 is 67,108,864 bytes.
        const Result<std::string> read = ReadInputFile(c.file, c.limit);
        ASSERT_FALSE(read) << c.file;
        EXPECT_EQ(read.error(), c.file.string() + ": " + c.error);
    }
    EXPECT_EQ(kMaxInputFileBytes, 64u << 20);
    const Result<Json> json = ReadJsonFile("/dev/zero");
    ASSERT_FALSE(json);
    EXPECT_EQ(json.error(), "/dev/zero: is not a regular file");
}

TEST(InputFile, ParseErrorsNameTheFile) {
    test::TempDir dir;
    std::ofstream(dir.path() / "twice.json") << R"({"seed": 1, "seed": 2})";
    const Result<Json> json = ReadJsonFile(dir.path() / "twice.json");
    ASSERT_FALSE(json);
    EXPECT_EQ(json.error(), (dir.path() / "twice.json").string() + ": document: the key \"seed\" appears twice");
}

TEST(OneLine, EscapesControlsAndBytesThatAreNotUtf8) {
    // Valid UTF-8 passes unchanged, while each byte of a broken sequence is escaped by itself. The
    // failing inputs are stray bytes, a three-byte sequence cut after two, a slash encoded in two
    // bytes, the surrogate U+D800 and U+110000, which is one past the last code point.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"two\nlines\tand\r\x01", "two\\nlines\\tand\\r\\u0001"},
        {"caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x90\x9b", "caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x90\x9b"},
        {"stray \xff and \x80", "stray \\xff and \\x80"},
        {"cut \xe2\x80", "cut \\xe2\\x80"},
        {"overlong \xc0\xaf, surrogate \xed\xa0\x80", "overlong \\xc0\\xaf, surrogate \\xed\\xa0\\x80"},
        {"past U+10FFFF \xf4\x90\x80\x80", "past U+10FFFF \\xf4\\x90\\x80\\x80"},
    };
    for (const auto& [raw, escaped] : cases) EXPECT_EQ(OneLine(raw), escaped);
}

}  // namespace
}  // namespace engine
