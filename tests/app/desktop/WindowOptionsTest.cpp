/*
 * Feeds argument lists to app::ParseOptions and checks the parsed screenshot file, frame count and
 * level, or the exact refusal text.
 */
#include "app/AppOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowOptions, ScreenshotFramesAndLevelAreReadAndCheckedAndNeedTheWindow) {
    auto parsed = app::ParseOptions({"--screenshot", "shot.png", "--frames", "30", "--level", "4"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.screenshotFile, "shot.png");
    EXPECT_EQ(parsed.options.frames, 30);
    EXPECT_EQ(parsed.options.level, 4);
    EXPECT_FALSE(app::ParseOptions({"--screenshot", "a.png"}).options.frames);  // the default applies later

    // Errors are compared as whole strings, so a change of wording fails here too. The last row
    // holds no bad value: it is refused only because --screenshot is combined with --headless.
    const std::pair<std::vector<std::string>, const char*> refused[] = {
        {{"--frames", "0"}, "--frames expects a whole number from 1 to 1000000, got '0'"},
        {{"--level", "-2"}, "--level expects a whole number from 1 to 1000000, got '-2'"},
        {{"--level", "two"}, "--level expects a whole number from 1 to 1000000, got 'two'"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--screenshot", ""}, "--screenshot expects a file name"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot, --frames and --level are for the window; drop --headless"},
    };
    // args[0] labels a failure with the row's first flag, so no row may have an empty list.
    for (const auto& [args, error] : refused) EXPECT_EQ(app::ParseOptions(args).error, error) << args[0];
}

}  // namespace
