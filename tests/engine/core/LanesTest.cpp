#include "engine/core/Lanes.h"

#include "engine/core/FloatBits.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace engine::lanes {
namespace {

// Where two different NaNs meet, which of them comes out is the compiler's choice even in glm's
// own code (it may swap the operands of a sum): a NaN is only asked to stay a NaN.
bool Matches(float lanes, float glm) { return bits::Same(lanes, glm) || (lanes != lanes && glm != glm); }

// Every lane must come out as glm's component does, to the bit: signed zeros, NaNs (in either
// operand), infinities and subnormals included, which is where min, max and their operand
// order show.
TEST(Lanes, EveryOperationGivesGlmsBitsOnEveryKindOfFloat) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const std::vector<float> values = {0.0f, -0.0f, 1.5f, -2.25f, 1e-3f, 3e7f, tiny, -tiny, inf, -inf, nan};
    std::vector<glm::vec3> points;
    for (size_t i = 0; i < values.size(); ++i)
        points.emplace_back(values[i], values[(i + 3) % values.size()], values[(i + 7) % values.size()]);
    points.emplace_back(0.0f, -0.0f, 0.0f);
    points.emplace_back(0.1f, 0.2f, 0.3f);

    for (const glm::vec3& a : points) {
        EXPECT_TRUE(bits::Same(Store(Load(a)), a));
        const glm::vec4 withW(a.z, a.x, a.y, a.x);
        EXPECT_TRUE(bits::Same(Store(LoadXyz(withW)), glm::vec3(withW)));
        EXPECT_TRUE(bits::Same(Store(SplatW(withW)), glm::vec3(withW.w)));
        EXPECT_TRUE(Matches(Length(Load(a)), glm::length(a))) << a.x << " " << a.y << " " << a.z;
        for (const glm::vec3& b : points) {
            SCOPED_TRACE(testing::Message() << "(" << a.x << " " << a.y << " " << a.z << ") (" << b.x << " "
                                            << b.y << " " << b.z << ")");
            EXPECT_TRUE(bits::Same(Store(Max(Load(a), Load(b))), glm::max(a, b)));
            EXPECT_TRUE(bits::Same(Store(Min(Load(a), Load(b))), glm::min(a, b)));
            EXPECT_TRUE(bits::Same(Store(Load(a) + Load(b)), a + b));
            EXPECT_TRUE(bits::Same(Store(Load(a) - Load(b)), a - b));
            EXPECT_TRUE(bits::Same(Store(LoadXyz(glm::vec4(a, 1.0f)) - SplatW(glm::vec4(b, b.y))), a - b.y));
            const glm::vec3 lo = glm::min(a, b), hi = glm::max(a, b);
            for (const glm::vec3& p : {a, b, (a + b) * 0.5f, glm::vec3(0.25f, -7.0f, 1e5f)})
                EXPECT_TRUE(Matches(BoxDistance(Load(lo), Load(hi), Load(p)),
                                    glm::length(glm::max(glm::max(lo - p, p - hi), glm::vec3(0.0f)))));
        }
    }
}

}  // namespace
}  // namespace engine::lanes
