/*
 * Checks how a distribution is read from JSON and how it is sampled. Good texts are drawn from
 * many times and held to their bounds and mean, while bad texts must give an error that begins
 * with the JSON path at fault. The random streams are also checked alone, since repeatable samples
 * depend on them.
 */
#include "app/simulate/Distribution.h"
#include "app/simulate/Draws.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using app::simulate::Distribution;
using app::simulate::Draws;

// The path "d" and the range 0 to 1000 passed here are what the expected messages below repeat, as
// in "d.max: expected a number from 0.0 to 1000.0".
engine::Result<Distribution> Read(const std::string& text) {
    return Distribution::Read(engine::Json::parse(text), "d", 0.0, 1000.0);
}

TEST(Distribution, DrawsHaveTheMeanTheyAreDeclaredWithAndStayInTheirBounds) {
    struct Case {
        const char* text;
        double mean, low, high;
    };
    // The mean of a lognormal is its median times exp(spread² / 2), so [10, 0.5] gives 10 *
    // exp(0.125), about 11.33. A negative mean marks a row whose mean is not checked.
    const Case cases[] = {
        {"7", 7, 7, 7},
        {R"({"uniform": [2, 6]})", 4, 2, 6},
        {R"({"normal": [50, 5]})", 50, 0, 1000},
        {R"({"lognormal": [10, 0.5]})", 10 * std::exp(0.125), 0, 1000},
        {R"({"exponential": 20})", 20, 0, 1000},
        {R"({"normal": [1, 10], "min": 0.5, "max": 3})", -1, 0.5, 3},  // clamped: only the bounds hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = Read(c.text);
        ASSERT_TRUE(read) << read.error();
        const Distribution& d = *read;
        // A new stream with the same numbers for each row makes the samples repeatable and
        // independent of the order of the rows.
        Draws draws(3, {1, 2});
        double sum = 0;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            const double x = d.Draw(draws);
            ASSERT_GE(x, c.low);
            ASSERT_LE(x, c.high);
            sum += x;
        }
        // The 3% margin is tightest for the exponential: its mean of 20000 draws strays by about
        // 20 / sqrt(20000) = 0.14, against 0.6 allowed.
        if (c.mean >= 0) {
            EXPECT_NEAR(sum / n, c.mean, 0.03 * c.mean + 1e-9);
        }
    }
}

TEST(Distribution, AStreamIsNamedByItsNumbersAlone) {
    // b repeats a's numbers, c swaps the two in the list and d changes only the first argument, so
    // order and seed both have to count.
    Draws a(9, {4, 2}), b(9, {4, 2}), c(9, {2, 4}), d(10, {4, 2});
    const double first = a.Uniform();
    EXPECT_EQ(first, b.Uniform());
    EXPECT_NE(first, c.Uniform());
    EXPECT_NE(first, d.Uniform());
}

TEST(Distribution, ParametersThatCouldLeaveTheRangeAreRefused) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Messages are matched as prefixes, so the text after them is free to change. An unknown kind
    // such as gamma is reported as a missing known one, and "5" in quotes is a JSON string, not a
    // number.
    const Case cases[] = {
        {R"({"uniform": [5, 2]})", "d.uniform: expected the low end first, then the high end"},
        {R"({"uniform": [-1, 2]})", "d.uniform: expected both ends from 0.0 to 1000.0"},
        {R"({"normal": [1, -1]})", "d.normal[1]: expected a spread of 0 or more, got -1"},
        {R"({"lognormal": [0, 1]})", "d.lognormal[0]: expected a median above 0, got 0"},
        {R"({"lognormal": [2000, 1]})", "d.lognormal: expected a median from 0.0 to 1000.0"},
        {R"({"exponential": 0})", "d.exponential: expected the mean, a number above 0, got 0"},
        {R"({"normal": [1, 1], "uniform": [1, 2]})", "d.normal: expected one kind of distribution, not two"},
        {R"({"normal": [1]})", "d.normal: expected two numbers, got an array"},
        {R"({"gamma": 2})", "d.uniform: missing: expected one of \"uniform\", \"normal\""},
        {R"({"normal": [1, 1], "mean": 2})", "d.mean: unknown key"},
        {R"("5")", "d: expected a number or a distribution such as"},
        {R"({"normal": [1, 1], "min": 3, "max": 2})", "d.max: expected a maximum not below the minimum"},
        {R"({"normal": [1, 1], "max": 2000})", "d.max: expected a number from 0.0 to 1000.0, got 2000"},
        {"-1", "d: expected a number from 0.0 to 1000.0, got -1"},
    };
    for (const Case& c : cases) {
        const auto read = Read(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_TRUE(read.error().starts_with(c.message)) << c.text << "\n  got: " << read.error();
    }
}

}  // namespace
