#include "game/jetpack/ThrustLaw.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using game::ThrustLaw;

namespace {

constexpr float kDt = 0.02f;
const glm::vec3 kUp(0, 1, 0);
const glm::vec3 kTilted = glm::normalize(glm::vec3(0.3f, 1.0f, -0.2f));

// The component's defaults: the main thrust (100 x 300 x 0.02 = 600) and larger drags hit the clamp.
constexpr ThrustLaw kClamped{100.0f, 100.0f, 300.0f};
// The shipped player's settings: nothing reaches the clamp.
constexpr ThrustLaw kShipped{3.0f, 100.0f, 300.0f};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_LE(glm::length(actual - expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") against (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

TEST(ThrustLaw, TheSidewaysDragTurnsTheMainThrustForwardAndEachPartIsClamped) {
    struct Case {
        ThrustLaw law;
        glm::vec2 drag;
        glm::vec3 main, push;
    };
    for (const Case& c : {
             Case{kClamped, {0, 100}, {0, 100, 0}, {0, 100, 0}},
             Case{kClamped, {9.9f, 0}, {0, 100, 0}, {19.8f, 0, 0}},
             Case{kClamped, {-9.9f, 0}, {0, 100, 0}, {-19.8f, 0, 0}},
             Case{kClamped, {10, 0}, {0, 0, 100}, {20, 0, 0}},
             Case{kClamped, {-200, 0}, {0, 0, 100}, {-100, 0, 0}},
             Case{kClamped, {30, 40}, {0, 0, 100}, {60, 80, 0}},
             Case{kShipped, {0, 0}, {0, 18, 0}, {0, 0, 0}},
             Case{kShipped, {300, -300}, {0, 0, 18}, {18, -18, 0}},
         }) {
        const ThrustLaw::Force f = c.law.Push(c.drag, kUp, kDt);
        const std::string what = "drag " + std::to_string(c.drag.x) + "," + std::to_string(c.drag.y);
        ExpectNear(f.main, c.main, 1e-3f, what + " main");
        ExpectNear(f.push, c.push, 1e-3f, what + " push");
    }
    ExpectNear(kShipped.Push({0, 0}, kTilted, kDt).main, kTilted * 18.0f, 1e-4f, "the main thrust follows the up axis");
    EXPECT_EQ(kShipped.ClampDrag({500, -301}), glm::vec2(300, -300));
}

// The pilot inverts the law: the force it expects from a touch must be what the law gives that
// touch, whatever the wanted force, and no other vertical drag of the same kind comes closer.
TEST(ThrustLaw, TheClosestTouchGivesTheForceItPromises) {
    for (const ThrustLaw& law : {kShipped, kClamped}) {
        for (glm::vec3 wanted :
             {glm::vec3(0, 18, 0), glm::vec3(0, 10, 18), glm::vec3(4, 20, 18), glm::vec3(-30, 5, 18),
              glm::vec3(0.1f, 18, 2), glm::vec3(2, 25, 0), glm::vec3(0, -40, 50), glm::vec3(150, 20, 100)}) {
            for (glm::vec3 up : {kUp, kTilted}) {
                const ThrustLaw::Command c = law.Closest(wanted, up, kDt, -1.0f);
                const std::string what = "wanted (" + std::to_string(wanted.x) + ", " + std::to_string(wanted.y) +
                                         ", " + std::to_string(wanted.z) + ")";
                if (!c.touch.pressed) {
                    EXPECT_EQ(c.force, glm::vec3(0.0f)) << what;
                    continue;
                }
                EXPECT_EQ(law.ClampDrag(c.touch.drag), c.touch.drag) << what;
                ExpectNear(c.force, law.Push(c.touch.drag, up, kDt).total(), 1e-3f, what);
                const float err = glm::length(c.force - wanted);
                for (float step : {-0.05f, 0.05f}) {
                    const glm::vec2 other = law.ClampDrag(c.touch.drag + glm::vec2(0.0f, step));
                    EXPECT_GE(glm::length(law.Push(other, up, kDt).total() - wanted), err - 1e-3f) << what;
                }
            }
        }
    }
}

TEST(ThrustLaw, NoPressWhenEveryPressIsWorseAndAShortForwardDragTakesTheSideAsked) {
    // Backwards and down with the jetpack tipped forward: any press only adds to the error.
    const glm::vec3 tippedForward = glm::normalize(glm::vec3(0.0f, 1.0f, 0.5f));
    const ThrustLaw::Command none = kShipped.Closest({0, -40, -50}, tippedForward, kDt, 0.0f);
    EXPECT_FALSE(none.touch.pressed);
    EXPECT_EQ(none.force, glm::vec3(0.0f));
    // Forward thrust with no sideways force: the drag goes out to the threshold on the side asked.
    EXPECT_EQ(kShipped.Closest({0, 0, 18}, kUp, kDt, -1.0f).touch.drag.x, -ThrustLaw::kSidewaysDrag);
    EXPECT_EQ(kShipped.Closest({0, 0, 18}, kUp, kDt, 0.0f).touch.drag.x, ThrustLaw::kSidewaysDrag);
    // Straight up: the hover drag stays inside the threshold.
    const ThrustLaw::Command lift = kShipped.Closest({5, 18, 0}, kUp, kDt, 0.0f);
    EXPECT_FALSE(ThrustLaw::TurnsForward(lift.touch.drag.x));
}

}  // namespace
