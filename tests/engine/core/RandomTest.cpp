/*
 * Fixes the random generator in two ways: exact sequences for known seeds, and the bounds and
 * spread of what it draws. The exact values guard reproducibility, while the statistical checks
 * draw thousands of samples and compare them with the expected share or mean. Seeds are constants,
 * so a given build gives the same result on each run.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace engine {
namespace {

// Worked out by an independent implementation of splitmix64 and xoshiro256**. A change here breaks
// every recorded run, so it must be deliberate.
TEST(Random, MatchesTheReferenceSequence) {
    Random random(42);
    const std::uint64_t expected[] = {0x15780b2e0c2ec716ULL, 0x6104d9866d113a7eULL, 0xae17533239e499a1ULL,
                                      0xecb8ad4703b360a1ULL};
    for (std::uint64_t value : expected) EXPECT_EQ(random.Next(), value);

    // Range scales the raw number to the width of the range: the first raw value above is about
    // 0.0839 of 2^64, and 100 times that rounds down to 8. The second, about 0.379, gives 37.
    random.Seed(42);
    std::vector<int> ints;
    for (int i = 0; i < 10; ++i) ints.push_back(random.Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{8, 37, 68, 92, 99, 76, 71, 85, 76, 58}));

    random.Seed(7);
    ints.clear();
    for (int i = 0; i < 10; ++i) ints.push_back(random.Range(-5, 5));
    EXPECT_EQ(ints, (std::vector<int>{2, -3, 3, 4, 4, 3, -5, -4, -1, -4}));
}

TEST(Random, SameSeedSameSequence) {
    Random a(2024);
    Random b(1);
    // Reseeding must replace the whole state, leaving no trace of the first seed.
    b.Seed(2024);
    Random other(2025);
    int differences = 0;
    for (int i = 0; i < 1000; ++i) {
        // The calls are mixed so that both generators must also use up the same amount of raw
        // numbers per call; one extra draw would shift everything after it.
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
        const float fa = a.Value();
        ASSERT_EQ(fa, b.Value());
        const glm::vec3 pa = a.InsideUnitSphere();
        ASSERT_EQ(pa, b.InsideUnitSphere());
        differences += other.Value() != fa ? 1 : 0;
    }
    EXPECT_GT(differences, 990);
}

TEST(Random, IntRangeExcludesTheUpperBound) {
    Random random(3);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int value = random.Range(-3, 4);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 4);
        seen.insert(value);
    }
    // From -3 up to but not including 4 there are 4 - (-3) = 7 values, and each has to turn up.
    EXPECT_EQ(seen.size(), 7u);

    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        // The width here is 4294967295, which does not fit in an int, so computing it in int would
        // overflow.
        ASSERT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);
        ASSERT_EQ(random.Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    }
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    Random random(11);
    // The ends may come in either order. With equal ends, lo and hi coincide and the checks below
    // demand exactly that value.
    const std::pair<float, float> ranges[] = {{0.1f, 0.7f}, {0.7f, 0.1f}, {-1e6f, 3.0f}, {2.5f, 2.5f}};
    for (const auto& [a, b] : ranges) {
        const float lo = std::min(a, b);
        const float hi = std::max(a, b);
        // Starting from the opposite ends lets the first draw replace both.
        float smallest = hi;
        float largest = lo;
        for (int i = 0; i < 20000; ++i) {
            const float value = random.Range(a, b);
            ASSERT_GE(value, lo) << a << ".." << b;
            ASSERT_LE(value, hi) << a << ".." << b;
            smallest = std::min(smallest, value);
            largest = std::max(largest, value);
        }
        // Spread over the whole range, not bunched at one end.
        EXPECT_LE(smallest, lo + (hi - lo) * 0.01f);
        EXPECT_GE(largest, hi - (hi - lo) * 0.01f);
    }
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
    }
    // The mean of 20000 uniform draws has a standard deviation of about 0.002, so 0.01 leaves room
    // for chance but not for a bias.
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(Random, InsideUnitSphereIsUniformInTheBall) {
    Random random(5);
    constexpr int kPoints = 40000;
    int innerHalf = 0;
    glm::dvec3 mean(0.0);
    for (int i = 0; i < kPoints; ++i) {
        const glm::vec3 p = random.InsideUnitSphere();
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        ASSERT_LE(length, 1.0f);
        // This catches a radius drawn evenly from 0 to 1, which would put about half of the points
        // here instead of an eighth.
        innerHalf += length <= 0.5f ? 1 : 0;
        mean += glm::dvec3(p);
    }
    // A ball of half the radius holds an eighth of the volume.
    EXPECT_NEAR(static_cast<double>(innerHalf) / kPoints, 0.125, 0.01);
    // The mean shows a lean to one side, which the distance count cannot see.
    mean /= kPoints;
    EXPECT_NEAR(mean.x, 0.0, 0.01);
    EXPECT_NEAR(mean.y, 0.0, 0.01);
    EXPECT_NEAR(mean.z, 0.0, 0.01);
}

}  // namespace
}  // namespace engine
