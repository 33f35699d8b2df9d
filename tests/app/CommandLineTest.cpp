/*
 * Feeds argument lists to the command line parser and compares the options or the error text that
 * come back; no game is started. A parse reports through its result: an empty error means that the
 * options hold, otherwise the error is a single line. Besides the game's own options, callers can
 * register commands with AddCommand(), and parsing then hands back the chosen command's function
 * for the caller to run.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Seed "010" must read as 10, not as 8 as in octal notation. Both ways of giving a value are used:
// a separate argument and, for --max-seconds, an equals sign.
TEST(CommandLine, ValuesAreReadInBaseTenAndTheLastOfARepeatedOptionWins) {
    auto parsed = app::ParseOptions({"--screenshot", "shot.png", "--frames", "30", "--level", "4", "--seed", "010",
                                     "--seed", "12", "--max-seconds=2.5", "--data-dir", "d"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.screenshotFile, "shot.png");
    EXPECT_EQ(parsed.options.frames, 30);
    EXPECT_EQ(parsed.options.level, 4);
    EXPECT_EQ(parsed.options.seed, 12u);
    EXPECT_EQ(parsed.options.maxSeconds, 2.5);
    EXPECT_EQ(parsed.options.dataDir, "d");
    // Not given above, so this is the default.
    EXPECT_EQ(parsed.options.quality, "auto");
    EXPECT_EQ(app::ParseOptions({"--quality", "low"}).options.quality, "low");
    // The seed is repeated in the first list and its "010" is overruled there, so the base is
    // checked here on its own.
    EXPECT_EQ(app::ParseOptions({"--headless", "--seed", "010"}).options.seed, 10u);
    EXPECT_FALSE(app::ParseOptions({"--screenshot", "a.png"}).options.frames);  // the default applies later
    auto autopilot = app::ParseOptions({"--headless", "--autopilot", "--levels", "3", "--pilot-skill", "novice"});
    EXPECT_EQ(autopilot.error, "");
    EXPECT_TRUE(autopilot.options.autopilot);
    EXPECT_EQ(autopilot.options.levels, 3);
    EXPECT_EQ(autopilot.options.pilotSkill, "novice");
}

TEST(CommandLine, RefusesBadValuesAndOptionsThatDoNotGoTogetherInOneLine) {
    // Each list has just one thing wrong, which is why some carry --headless or --autopilot along.
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit seed can hold. "nan", "inf"
    // and "1e308" are valid floating-point text, so only the range check can refuse them.
    const std::pair<std::vector<std::string>, const char*> refused[] = {
        {{"--frames", "0"}, "--frames: expects a whole number from 1 to 1000000, got '0'"},
        {{"--level", "-2"}, "--level: expects a whole number from 1 to 1000000, got '-2'"},
        {{"--level", "two"}, "--level: expects a whole number from 1 to 1000000, got 'two'"},
        {{"--headless", "--levels", "3x", "--autopilot"},
         "--levels: expects a whole number from 1 to 100000, got '3x'"},
        {{"--seed", "-1"}, "--seed: expects a whole number, 0 or more, got '-1'"},
        {{"--seed", "18446744073709551616"}, "--seed: expects a whole number, 0 or more, got '18446744073709551616'"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--headless", "--max-seconds", "nan"}, "--max-seconds: expects seconds from 0.001 to 10000000, got 'nan'"},
        {{"--headless", "--max-seconds", "inf"}, "--max-seconds: expects seconds from 0.001 to 10000000, got 'inf'"},
        {{"--headless", "--max-seconds", "1e308"},
         "--max-seconds: expects seconds from 0.001 to 10000000, got '1e308'"},
        {{"--headless", "--max-seconds", "0"}, "--max-seconds: expects seconds from 0.001 to 10000000, got '0'"},
        {{"--headless", "--screenshot", "a.png"}, "--headless excludes --screenshot"},
        {{"--quality", "medium"}, "--quality: expects low, high or auto, got 'medium'"},
        {{"--headless", "--quality", "low"}, "--headless excludes --quality"},
        {{"--transform-hashes", "h"}, "--transform-hashes requires --headless"},
        {{"--headless", "--levels", "3"}, "--levels requires --autopilot"},
        {{"--headless", "--pilot-skill", "casual"}, "--pilot-skill requires --autopilot"},
        {{"--replay", "r.json"}, "--replay requires --headless"},
        {{"--headless", "--autopilot", "--replay", "r.json"}, "--autopilot excludes --replay"},
        {{"--headles"}, "unknown option '--headles' (try --help)"},
        {{"--headless", "now"}, "unexpected argument 'now' (try --help)"},
    };
    // The whole message is compared, so changing a limit or the wording means changing the table
    // too.
    for (const auto& [args, error] : refused) EXPECT_EQ(app::ParseOptions(args).error, error) << args.back();
}

// Options such as --levels stand here without the --autopilot they require, and the complaint is
// still about the value: values are checked before combinations.
TEST(CommandLine, EveryOptionThatTakesAValueRefusesAnEmptyOne) {
    for (const char* option :
         {"--scenario", "--trace", "--transform-hashes", "--seed", "--data-dir", "--max-seconds", "--levels",
          "--pilot-skill", "--replay", "--screenshot", "--frames", "--level", "--quality"}) {
        const std::string name = option;
        const std::string error = app::ParseOptions({name, ""}).error;
        // The middle of the message differs by option, so only its start and end are compared.
        EXPECT_TRUE(error.starts_with(name + ": expects ") && error.ends_with(", got ''")) << error;
        // An equals sign with nothing after it counts as no value at all, and gets a different
        // message from an empty argument.
        EXPECT_EQ(app::ParseOptions({name + "="}).error, "option " + name + " needs a value");
    }
}

TEST(CommandLine, ACommandTakesItsOwnOptionsAndReplacesTheGamesRun) {
    app::CommandLine cli;
    std::string out;
    // The 7 stands for an exit code that the parser could not produce by chance.
    CLI::App& command = cli.AddCommand("tool", "a command for the test", [] { return 7; });
    // The option is bound to `out` itself: parsing writes into it, so the variable must still
    // exist when Parse() runs.
    app::AddText(command, "--out", out, "DIR", "where it writes");
    // Options before the command's name belong to the game and those after it to the command, and
    // both are read in one pass.
    auto parsed = cli.Parse({"--data-dir", "d", "tool", "--out", "o"});
    ASSERT_EQ(parsed.error, "");
    ASSERT_TRUE(parsed.command);
    EXPECT_EQ(parsed.command(), 7);
    EXPECT_EQ(out, "o");
    EXPECT_EQ(cli.options().dataDir, "d");

    app::CommandLine plain;
    plain.AddCommand("tool", "a command for the test", [] { return 7; });
    // A registered command that is not named leaves the function empty, which tells the caller to
    // run the game.
    EXPECT_FALSE(plain.Parse({"--headless"}).command);
    app::CommandLine empty;
    std::string value;
    app::AddText(empty.AddCommand("tool", "", [] { return 0; }), "--out", value, "DIR", "");
    // Text options of a command refuse an empty value just as the game's own options do.
    EXPECT_EQ(empty.Parse({"tool", "--out", ""}).error, "--out: expects a value, got ''");
    app::CommandLine help;
    // Help comes back as text in the result, with the placeholder shown after the option's name.
    EXPECT_NE(help.Parse({"--help"}).help.find("--data-dir DIR"), std::string::npos);
}

}  // namespace
