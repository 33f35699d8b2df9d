/*
 * Checks the two-way mapping between window pixels, counted down from the top, and the game's
 * screen, counted up from the bottom, and the camera shake set off by a rising vibration count.
 */
#include "app/desktop/CameraShake.h"
#include "app/desktop/UiRenderer.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

TEST(ScreenMapping, TheGameSeesAPhoneTallScreenWithYUpWhateverTheWindow) {
    struct Case {
        glm::vec2 window;
        glm::vec2 screen;
    };
    // The screen is 960 high in each case and its width follows the window's shape: 800 x 480
    // doubles to 1600 x 960.
    for (const Case& c : {Case{{540, 960}, {540, 960}}, Case{{1080, 1920}, {540, 960}}, Case{{960, 960}, {960, 960}},
                          Case{{800, 480}, {1600, 960}}}) {
        const auto m = app::ScreenMapping::ForWindow(c.window);
        EXPECT_EQ(m.screen(), c.screen);
        EXPECT_EQ(m.ToScreen({0, 0}), glm::vec2(0, 960));  // the window's top-left is the screen's top-left
        EXPECT_EQ(m.ToScreen({0, c.window.y}), glm::vec2(0, 0));
        const glm::vec2 p(123, 456);
        EXPECT_NEAR(m.ToScreen(m.ToWindow(p)).x, p.x, 1e-3f);
        EXPECT_NEAR(m.ToScreen(m.ToWindow(p)).y, p.y, 1e-3f);
    }
}

TEST(CameraShake, EachNewVibrationShakesBrieflyAndThenTheCameraIsStill) {
    app::CameraShake shake;
    shake.Observe(0, 0.0);
    EXPECT_EQ(shake.Offset(0.01), glm::vec3(0.0f));
    shake.Observe(1, 1.0);
    EXPECT_GT(glm::length(shake.Offset(1.01)), 0.0f);
    EXPECT_LE(glm::length(shake.Offset(1.01)), app::CameraShake::kAmplitude * 1.5f);
    shake.Observe(1, 1.1);  // the same count: no new shake
    // Time runs from the change at 1.0; had the repeat at 1.1 restarted the shake, it would still
    // be going here.
    EXPECT_EQ(shake.Offset(1.0 + app::CameraShake::kSeconds + 0.01), glm::vec3(0.0f));
    shake.Observe(2, 2.0);
    EXPECT_TRUE(shake.shaking(2.1));
}

}  // namespace
