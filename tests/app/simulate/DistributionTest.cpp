#include "app/simulate/Distribution.h"
#include "app/simulate/Draws.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using app::simulate::Distribution;
using app::simulate::Draws;

Distribution Read(const std::string& text, std::string& error) {
    const engine::Json json = engine::Json::parse(R"({"d": )" + text + "}");
    engine::StrictObject o(json, "", error);
    Distribution d;
    Distribution::Read(o, error, "d", d, 0.0, 1000.0);
    return d;
}

TEST(Distribution, DrawsHaveTheMeanTheyAreDeclaredWithAndStayInTheirBounds) {
    struct Case {
        const char* text;
        double mean, low, high;
    };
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
        std::string error;
        const Distribution d = Read(c.text, error);
        ASSERT_TRUE(error.empty()) << error;
        Draws draws(3, {1, 2});
        double sum = 0;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            const double x = d.Draw(draws);
            ASSERT_GE(x, c.low);
            ASSERT_LE(x, c.high);
            sum += x;
        }
        if (c.mean >= 0) {
            EXPECT_NEAR(sum / n, c.mean, 0.03 * c.mean + 1e-9);
        }
    }
}

TEST(Distribution, AStreamIsNamedByItsNumbersAlone) {
    Draws a(9, {4, 2}), b(9, {4, 2}), c(9, {2, 4}), d(10, {4, 2});
    const double first = a.Uniform();
    EXPECT_EQ(first, b.Uniform());
    EXPECT_NE(first, c.Uniform());
    EXPECT_NE(first, d.Uniform());
}

TEST(Distribution, ParametersThatCouldLeaveTheRangeAreRefused) {
    for (const char* text :
         {R"({"uniform": [5, 2]})", R"({"uniform": [-1, 2]})", R"({"normal": [1, -1]})", R"({"lognormal": [0, 1]})",
          R"({"exponential": 0})", R"({"gamma": 2})", R"("5")", R"({"normal": [1, 1], "min": 3, "max": 2})", "-1"}) {
        SCOPED_TRACE(text);
        std::string error;
        Read(text, error);
        EXPECT_EQ(error.rfind("d", 0), 0u) << error;
    }
}

}  // namespace
