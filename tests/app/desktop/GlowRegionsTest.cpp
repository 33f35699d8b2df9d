#include "app/desktop/GlowRegions.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

using Rect = app::GlowRegions::Rect;
constexpr glm::ivec2 kScreen(540, 960);
constexpr int kMargin = 28, kSnap = 4;

// Eye at the origin looking down -z, the phone's portrait picture.
glm::mat4 ViewProj() {
    return glm::perspective(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 500.0f) *
           glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
}

glm::mat4 Box(glm::vec3 centre, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1.0f), centre), size); }

glm::vec2 Pixel(glm::vec3 p) {
    const glm::vec4 c = ViewProj() * glm::vec4(p, 1.0f);
    return (glm::vec2(c) / c.w + 1.0f) * glm::vec2(kScreen) * 0.5f;
}

std::vector<Rect> Regions(std::initializer_list<glm::mat4> boxes) {
    app::GlowRegions regions(ViewProj(), kScreen, kMargin, kSnap);
    for (const glm::mat4& b : boxes) regions.AddBox(b);
    return regions.rects();
}

TEST(GlowRegions, ABoxInViewGetsItsPictureWidenedByTheMarginAndSnapped) {
    const auto rects = Regions({Box({2, 1, -10}, glm::vec3(1))});
    ASSERT_EQ(rects.size(), 1u);
    const Rect r = rects[0];
    // The near face's corners, the widest part of the picture, lie a margin inside.
    for (float x : {1.5f, 2.5f})
        for (float y : {0.5f, 1.5f}) {
            const glm::vec2 p = Pixel({x, y, -9.5f});
            EXPECT_GE(p.x - kMargin, r.min.x);
            EXPECT_LE(p.x + kMargin, r.max.x);
            EXPECT_GE(p.y - kMargin, r.min.y);
            EXPECT_LE(p.y + kMargin, r.max.y);
        }
    // And no more than a snap looser than the nearest corner.
    glm::vec2 lo(1e9f);
    for (float x : {1.5f, 2.5f})
        for (float y : {0.5f, 1.5f})
            for (float z : {-9.5f, -10.5f}) lo = glm::min(lo, Pixel({x, y, z}));
    EXPECT_LE(lo.x - kMargin - static_cast<float>(r.min.x), kSnap);
    EXPECT_LE(lo.y - kMargin - static_cast<float>(r.min.y), kSnap);
    EXPECT_EQ(r.min % kSnap, glm::ivec2(0));
    EXPECT_EQ(r.max % kSnap, glm::ivec2(0));
    EXPECT_GT(r.min.x, kScreen.x / 2);  // right of the middle, above it
    EXPECT_GT(r.min.y, kScreen.y / 2);
}

TEST(GlowRegions, WhatTheCameraCannotSeeTakesNothing) {
    EXPECT_TRUE(Regions({Box({0, 0, 10}, glm::vec3(1))}).empty());                // behind
    EXPECT_TRUE(Regions({Box({100, 0, -10}, glm::vec3(1))}).empty());             // far to the right
    EXPECT_TRUE(Regions({Box({0, 0, 0.1f}, glm::vec3(0.1f))}).empty());           // round the eye, before the near plane
}

TEST(GlowRegions, ARailRunningPastTheCameraIsBoundedByTheVisiblePartOnly) {
    // A glowing kerb down the left, from behind the eye to far ahead, below eye height.
    const auto rects = Regions({Box({-6, -3, -90}, {0.4f, 0.4f, 220})});
    ASSERT_EQ(rects.size(), 1u);
    const Rect r = rects[0];
    EXPECT_EQ(r.min.x, 0);                                // it leaves the picture at the left edge
    EXPECT_LT(r.max.x, kScreen.x / 2 + kMargin + kSnap);  // and never crosses the middle
    EXPECT_LT(r.max.y, kScreen.y / 2 + kMargin + kSnap);  // nor rises above the horizon
    EXPECT_GT(r.min.y, 0);                                // it leaves at the side before the bottom
}

TEST(GlowRegions, OverlappingRegionsJoinAndApartOnesStaySo) {
    const auto joined = Regions({Box({0, 0, -10}, glm::vec3(1)), Box({0.8f, 0, -10}, glm::vec3(1))});
    ASSERT_EQ(joined.size(), 1u);
    const auto alone = Regions({Box({0, 0, -10}, glm::vec3(1))});
    EXPECT_LT(joined[0].min.x, alone[0].max.x);
    EXPECT_GT(joined[0].max.x, alone[0].max.x);

    const auto apart = Regions({Box({-3, -6, -12}, glm::vec3(1)), Box({3, 6, -12}, glm::vec3(1))});
    ASSERT_EQ(apart.size(), 2u);
    const Rect& a = apart[0];
    const Rect& b = apart[1];
    EXPECT_TRUE(a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y);
}

TEST(GlowRegions, ThreeRegionsJoinedLaterByOneAcrossThemBecomeOne) {
    app::GlowRegions regions(ViewProj(), kScreen, kMargin, kSnap);
    for (float x : {-4.0f, 0.0f, 4.0f}) regions.AddBox(Box({x, 0, -12}, glm::vec3(0.5f)));
    ASSERT_EQ(regions.rects().size(), 3u);
    regions.AddBox(Box({0, 0, -12}, {9, 0.2f, 0.2f}));  // a beam through all three
    EXPECT_EQ(regions.rects().size(), 1u);
}

TEST(GlowRegions, ManyScatteredRegionsBecomeTheirCommonBounds) {
    app::GlowRegions regions(ViewProj(), kScreen, kMargin, kSnap);
    for (int i = 0; i < 12; ++i) {
        const float x = -3.75f + static_cast<float>(i % 4) * 2.5f, y = -8.0f + static_cast<float>(i / 4) * 8.0f;
        const glm::vec3 c[4] = {{x, y, -15}, {x + 0.1f, y, -15}, {x + 0.1f, y + 0.1f, -15}, {x, y + 0.1f, -15}};
        regions.AddQuad(c);
    }
    ASSERT_EQ(regions.rects().size(), 1u);
    const Rect r = regions.rects()[0];
    EXPECT_LT(r.min.x, Pixel({-3.75f, -8, -15}).x);
    EXPECT_GT(r.max.x, Pixel({3.85f, 8.1f, -15}).x);
    EXPECT_GT(r.max.y, Pixel({3.85f, 8.1f, -15}).y);
}

}  // namespace
