/*
 * Checks that a failed assertion aborts with its place and text in debug builds, and that with
 * NDEBUG the condition is not evaluated.
 */
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

namespace {

#ifndef NDEBUG
TEST(AssertDeathTest, FailureNamesTheSpotAndAborts) {
    EXPECT_DEATH(SKYWORM_ASSERT(1 + 1 == 3, "arithmetic broke"),
                 "AssertTest\\.cpp:[0-9]+: assertion failed: 1 \\+ 1 == 3: arithmetic broke");
}

TEST(Assert, HoldingConditionIsEvaluatedOnce) {
    int calls = 0;
    SKYWORM_ASSERT(++calls == 1, "evaluated once");
    EXPECT_EQ(calls, 1);
}
#else
TEST(Assert, ReleaseBuildsDoNotEvaluateTheCondition) {
    int calls = 0;
    // A side effect inside the condition is therefore lost in these builds.
    SKYWORM_ASSERT(++calls == 1, "never evaluated");
    EXPECT_EQ(calls, 0);
}
#endif

}  // namespace
