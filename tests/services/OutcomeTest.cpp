/*
 * Checks the scripted outcomes that drive the sandbox services. A sequence hands out its entries
 * in order and then keeps giving the last one, while an empty sequence gives the caller's
 * fallback. Parsing accepts a listed kind or, where allowed, a failure with a message.
 */
#include "services/sandbox/Outcome.h"

#include <gtest/gtest.h>

using services::Outcome;
using services::OutcomeSequence;

TEST(OutcomeSequence, TakesOutcomesInOrderThenRepeatsTheLast) {
    OutcomeSequence s{Outcome::Fail("No Fill"), Outcome{"reward", {}}, Outcome::Ok()};
    std::vector<std::string> taken;
    for (int i = 0; i < 5; ++i) taken.push_back(s.Next().ToString());
    EXPECT_EQ(taken, (std::vector<std::string>{"fail:No Fill", "reward", "ok", "ok", "ok"}));
    // Repeats count as taken too: three entries and five calls give 5.
    EXPECT_EQ(s.taken(), 5u);
}

TEST(OutcomeSequence, EmptyGivesTheFallbackEveryTime) {
    OutcomeSequence s;
    EXPECT_EQ(s.Next().ToString(), "ok");
    EXPECT_EQ(s.Next(Outcome{"reward", {}}).ToString(), "reward");
}

// Matching is case-sensitive, and a failure needs text after its first colon; later colons belong
// to the message, as in "a:b".
TEST(Outcome, ParsesOnlyTheKindsAllowed) {
    struct Case {
        const char* text;
        bool failAllowed;
        const char* expect;  // nullptr: rejected
    };
    const Case cases[] = {
        {"ok", true, "ok"},
        {"reward", true, "reward"},
        {"fail:No Fill", true, "fail:No Fill"},
        {"fail:a:b", true, "fail:a:b"},
        {"fail:", true, nullptr},
        {"fail", true, nullptr},
        {"fail:Timeout", false, nullptr},
        {"OK", true, nullptr},
        {"", true, nullptr},
    };
    for (const auto& c : cases) {
        std::string expected;
        auto o = Outcome::Parse(c.text, {"ok", "reward"}, c.failAllowed, &expected);
        if (c.expect) {
            ASSERT_TRUE(o) << c.text;
            EXPECT_EQ(o->ToString(), c.expect);
        } else {
            EXPECT_FALSE(o) << c.text;
            // A rejection must also fill in the text that tells the reader which kinds are
            // accepted.
            EXPECT_NE(expected.find("\"ok\""), std::string::npos) << expected;
        }
    }
}
