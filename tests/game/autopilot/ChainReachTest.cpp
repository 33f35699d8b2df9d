#include "game/autopilot/ChainReach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>

using game::ChainReach;
using game::LevelView;

namespace {

constexpr float kClearance = 1.0f;
constexpr float kEnd = 2.5f;  // kClearance plus the comfort: the cost is zero from here on

float Cost(float distance) {
    if (distance < kClearance) return 400.0f * (1.0f + kClearance - distance);
    const float gap = kEnd - distance;
    return gap > 0.0f ? 16.0f * gap * gap : 0.0f;
}

// What a look at every segment gives, for comparison to the bit.
float FullSum(float sum, const std::vector<glm::vec3>& chain, const LevelView::Box& box, glm::vec3 spine) {
    for (const glm::vec3& offset : chain) sum += Cost(box.Distance(spine + offset));
    return sum;
}
float FullNearest(const std::vector<glm::vec3>& chain, glm::vec3 toward) {
    float d = glm::length(toward);
    for (const glm::vec3& offset : chain) d = std::min(d, glm::length(toward - offset));
    return d;
}

// A chain hanging back and down from the spine in a curve, of a length that leaves the last run short.
std::vector<glm::vec3> Hanging(int segments) {
    std::vector<glm::vec3> chain;
    for (int i = 1; i <= segments; ++i) {
        const float s = 0.7f * static_cast<float>(i);
        chain.emplace_back(0.3f * std::sin(s), -0.4f * s, -0.55f * s);
    }
    return chain;
}

struct Lcg {
    uint64_t state = 12345;
    float Next(float lo, float hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
    }
};

// The spines of a plan's aims spread over a box at each sample; the segments picked for the box
// must give every one of those spines the sum a look at every segment gives.
TEST(ChainReach, SumsAndNearestAreThoseOfALookAtEverySegment) {
    for (int segments : {0, 1, 4, 9, 31}) {
        const std::vector<glm::vec3> chain = Hanging(segments);
        ChainReach reach;
        reach.Build(chain);
        Lcg random;
        std::vector<uint32_t> near, nearest;
        // Far out along the level, where a float's steps are coarse, as well as near the start.
        for (float along : {0.0f, 37.3f, 911.7f}) {
            for (int i = 0; i < 300; ++i) {
                const glm::vec3 low(random.Next(-3, 3), random.Next(1, 8), along + random.Next(-2, 2));
                const glm::vec3 spread(random.Next(0, 2), random.Next(0, 1), random.Next(0, 3));
                const LevelView::Box spines{low, low + spread};
                const glm::vec3 centre = low + glm::vec3(random.Next(-6, 6), random.Next(-9, 4), random.Next(-18, 4));
                const glm::vec3 half(random.Next(0, 2), random.Next(0, 2), random.Next(0, 3));
                const LevelView::Box box{centre - half, centre + half};
                reach.Near(box, spines, kEnd, near);
                // A point that stays put while the spine spreads: it is seen within this box from the spine.
                const LevelView::Box towards{centre - spines.max, centre - spines.min};
                reach.MayBeNearest(towards, nearest);
                for (int j = 0; j < 6; ++j) {
                    // The corners of the spread as well as points inside it.
                    const glm::vec3 spine = j == 0   ? spines.min
                                            : j == 1 ? spines.max
                                                     : low + spread * glm::vec3(random.Next(0, 1), random.Next(0, 1),
                                                                                random.Next(0, 1));
                    const float start = random.Next(0, 10);
                    EXPECT_EQ(reach.Sum(start, box, spine, near, Cost), FullSum(start, chain, box, spine))
                        << segments << " segments, box " << i << " at " << along;
                    const glm::vec3 toward = centre - spine;
                    EXPECT_EQ(reach.Nearest(toward, glm::length(toward)), FullNearest(chain, toward))
                        << segments << " segments, point " << i << " at " << along;
                    EXPECT_EQ(reach.Nearest(toward, glm::length(toward), nearest), FullNearest(chain, toward))
                        << segments << " segments, point " << i << " at " << along << ", " << nearest.size()
                        << " parts listed";
                    EXPECT_LE(reach.LeastDistance(toward), FullNearest(chain, toward));
                }
            }
        }
    }
}

// A segment exactly where the cost ends adds nothing and is left out; one a step inside is kept.
TEST(ChainReach, ASegmentAtTheEdgeOfTheCostIsLeftOutOnlyWhenItAddsNothing) {
    const std::vector<glm::vec3> chain{{0, 0, -1}, {0, 0, -2}, {0, 0, -3}, {0, 0, -4}, {0, 0, -5}};
    ChainReach reach;
    reach.Build(chain);
    const glm::vec3 spine(0.0f, 5.0f, 50.0f);
    std::vector<uint32_t> near;
    for (auto [x, listed] : {std::pair{kEnd, 0u}, std::pair{std::nextafter(kEnd, 0.0f), 5u}, std::pair{kEnd + 1.0f, 0u},
                             std::pair{0.5f, 5u}}) {
        const LevelView::Box box{spine + glm::vec3(x, -1, -5.5f), spine + glm::vec3(x + 1, 1, -0.5f)};
        reach.Near(box, {spine, spine}, kEnd, near);
        EXPECT_EQ(near.size(), listed) << x;
        EXPECT_EQ(reach.Sum(0.0f, box, spine, near, Cost), FullSum(0.0f, chain, box, spine)) << x;
    }
}

}  // namespace
