/*
 * Checks the scalar and vector helpers of the math header against fixed inputs and hand-worked
 * results. The cases lean on the edges: factors outside 0 to 1, equal or reversed ends, negative
 * time, grey and black colours. The tests share no state, so their order does not matter.
 */
#include "engine/core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::math {
namespace {

TEST(MathUtil, LerpClampsAndInverseLerpInverts) {
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_EQ(Lerp(glm::vec3(0.0f), glm::vec3(2.0f, 4.0f, -8.0f), 2.0f), glm::vec3(2.0f, 4.0f, -8.0f));
    EXPECT_EQ(LerpUnclamped(glm::vec3(0.0f), glm::vec3(2.0f, 4.0f, -8.0f), -0.5f), glm::vec3(-1.0f, -2.0f, 4.0f));

    EXPECT_FLOAT_EQ(InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    // Reversed ends still map from the first to the second: (25 - 20) / (10 - 20) is -0.5, which
    // clamps to 0.
    EXPECT_FLOAT_EQ(InverseLerp(20.0f, 10.0f, 25.0f), 0.0f);
    EXPECT_FLOAT_EQ(InverseLerp(10.0f, 20.0f, 25.0f), 1.0f);
    // Equal ends would give 0 / 0, which is NaN in floating point, so the result for an empty
    // range is fixed at 0.
    EXPECT_FLOAT_EQ(InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);

    EXPECT_EQ(Clamp(7, 0, 5), 5);
    EXPECT_FLOAT_EQ(Clamp(-2.5f, -1, 1), -1.0f);
    EXPECT_FLOAT_EQ(Clamp01(1.25f), 1.0f);
}

TEST(MathUtil, PingPongIsATriangleWave) {
    // The wave repeats every 2 * length. For t = 5.5 and length 2, 5.5 mod 4 is 1.5, still on the
    // rising half; t = -3 wraps to 1.
    const struct {
        float t, length, expected;
    } cases[] = {
        {0.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 1.0f},  {2.0f, 2.0f, 2.0f},  {3.0f, 2.0f, 1.0f}, {4.0f, 2.0f, 0.0f},
        {5.5f, 2.0f, 1.5f}, {-1.0f, 2.0f, 1.0f}, {-3.0f, 2.0f, 1.0f}, {2.5f, 2.0f, 1.5f}, {0.75f, 0.5f, 0.25f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PingPong(c.t, c.length), c.expected, 1e-6f) << "t=" << c.t << " length=" << c.length;
}

TEST(MathUtil, MoveTowardsStepsAndLandsExactly) {
    // Compared exactly, because callers may test for arrival with ==. A negative maxDelta moves
    // away from the target: 0 towards 10 by -2 gives -2.
    const struct {
        float current, target, maxDelta, expected;
    } cases[] = {
        {0.0f, 10.0f, 3.0f, 3.0f}, {9.0f, 10.0f, 3.0f, 10.0f},  {10.0f, 0.0f, 4.0f, 6.0f},
        {5.0f, 5.0f, 1.0f, 5.0f},  {0.0f, 10.0f, -2.0f, -2.0f}, {0.1f, 0.3f, 0.2f, 0.3f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected) << c.current << " -> " << c.target;

    const glm::vec3 from(0.0f);
    const glm::vec3 to(3.0f, 4.0f, 0.0f);
    // The distance is 5, so a step of 1 covers a fifth of the way: (0.6, 0.8, 0).
    const glm::vec3 step = MoveTowards(from, to, 1.0f);
    EXPECT_FLOAT_EQ(step.x, 0.6f);
    EXPECT_FLOAT_EQ(step.y, 0.8f);
    EXPECT_EQ(MoveTowards(from, to, 5.0f), to);
    // With no distance left there is no direction to normalise, and the target must come back
    // instead of NaN.
    EXPECT_EQ(MoveTowards(to, to, 1.0f), to);
}

TEST(MathUtil, HsvConvertsBothWays) {
    const struct {
        float h, s, v;
        glm::vec3 rgb;
    } cases[] = {
        {0.0f, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f}},     {1.0f / 6, 1.0f, 1.0f, {1.0f, 1.0f, 0.0f}},
        {1.0f / 3, 1.0f, 1.0f, {0.0f, 1.0f, 0.0f}}, {0.5f, 1.0f, 1.0f, {0.0f, 1.0f, 1.0f}},
        {2.0f / 3, 1.0f, 1.0f, {0.0f, 0.0f, 1.0f}}, {5.0f / 6, 1.0f, 1.0f, {1.0f, 0.0f, 1.0f}},
        {0.0f, 0.0f, 0.4f, {0.4f, 0.4f, 0.4f}},     {0.25f, 0.5f, 0.8f, {0.6f, 0.8f, 0.4f}},
        {0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        const glm::vec3 rgb = HSVToRGB(c.h, c.s, c.v);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], c.rgb[i], 1e-5f) << "h=" << c.h << " channel " << i;
        // Starting values outside the valid range expose an output that RGBToHSV leaves unset, as
        // grey and black expect 0 for hue and saturation.
        float h = -1, s = -1, v = -1;
        RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f) << "h=" << c.h;
        EXPECT_NEAR(s, c.s, 1e-5f) << "h=" << c.h;
        EXPECT_NEAR(v, c.v, 1e-5f) << "h=" << c.h;
    }
    // Hue wraps in both directions.
    for (const float h : {1.0f, 2.25f, -0.75f}) {
        const glm::vec3 wrapped = HSVToRGB(h, 1.0f, 1.0f);
        // Subtracting the floor works for negative hues too: -0.75 - (-1) is 0.25, the same base
        // as 2.25.
        const glm::vec3 base = HSVToRGB(h - std::floor(h), 1.0f, 1.0f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(wrapped[i], base[i], 1e-5f) << "h=" << h;
    }
}

TEST(MathUtil, ApproximatelyIsRelative) {
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    // The gap of 0.5 is tiny relative to a million, while the much smaller gap of 0.001 is too
    // large next to 1.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Approximately(0.0f, 1e-30f));
}

}  // namespace
}  // namespace engine::math
