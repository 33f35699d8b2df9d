/*
 * Checks decimal amounts: reading them from text, adding and comparing them exactly, and taking
 * them from a float. Parse() returns an empty result for text it refuses.
 */
#include "adkit/analytics/Decimal.h"

#include <gtest/gtest.h>

namespace {

using adkit::Decimal;

TEST(Decimal, ReadsTheNumberFormsOfStoredAmountsAndRefusesEverythingElse) {
    struct Case {
        const char* text;
        const char* read;  // null: refused
    };
    // Trailing zeros survive, as "12.50" shows, while exponents are written out: "5e-3" becomes
    // "0.005". The last two cases are well-formed numbers that are refused for their size.
    for (const Case c :
         {Case{"0", "0"}, Case{"0.004", "0.004"}, Case{"  12.50 ", "12.50"}, Case{"-0.5", "-0.5"}, Case{"+3", "3"},
          Case{"5e-3", "0.005"}, Case{"1.5E2", "150"}, Case{".25", "0.25"}, Case{"7.", "7"}, Case{"", nullptr},
          Case{"abc", nullptr}, Case{"0,004", nullptr}, Case{"1e", nullptr}, Case{"--1", nullptr}, Case{"1 2", nullptr},
          Case{"1e400", nullptr}, Case{"123456789012345678901234567890", nullptr}}) {
        const auto d = Decimal::Parse(c.text);
        if (!c.read) {
            EXPECT_FALSE(d) << '"' << c.text << '"';
            continue;
        }
        ASSERT_TRUE(d) << '"' << c.text << '"';
        EXPECT_EQ(d->ToString(), c.read) << '"' << c.text << '"';
    }
}

TEST(Decimal, SumsAreExactWhereBinaryFractionsDrift) {
    Decimal sum = *Decimal::Parse("0");
    // Ten times 0.001 keeps its three decimals and prints "0.010", yet Compare() finds it equal to
    // 0.01: scale affects the text, not the value.
    for (int i = 0; i < 10; ++i) sum = *sum.Plus(*Decimal::Parse("0.001"));
    EXPECT_EQ(sum.ToString(), "0.010");
    EXPECT_EQ(sum.Compare(*Decimal::Parse("0.01")), 0);
    EXPECT_EQ(Decimal::Parse("0.0099999")->Compare(*Decimal::Parse("0.01")), -1);
    EXPECT_EQ(Decimal::Parse("0.1")->Plus(*Decimal::Parse("0.2"))->ToString(), "0.3");
    EXPECT_DOUBLE_EQ(Decimal::Parse("0.012")->ToDouble(), 0.012);
}

TEST(Decimal, AFloatAmountKeepsSevenSignificantDigits) {
    // The float nearest to 0.004 has a long binary tail; rounding to seven digits removes it. In
    // the same way 123456.789f keeps one decimal.
    EXPECT_EQ(Decimal::FromFloat(4000 / 1000000.0f).ToString(), "0.004");
    EXPECT_EQ(Decimal::FromFloat(0.1f).ToString(), "0.1");
    EXPECT_EQ(Decimal::FromFloat(123456.789f).ToString(), "123456.8");
    EXPECT_EQ(Decimal::FromFloat(0.0f).ToString(), "0");
}

}  // namespace
