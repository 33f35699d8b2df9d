/*
 * Checks the UI from layout to clicks. The helpers build canvases and pixel-sized boxes, and
 * buttons that count their clicks in an int owned by the test. The tests then click directly, by
 * name or by screen position, and compare the counters, the object hit or the logged reason. The
 * last test works through rectangle anchoring on a fixed screen size, and the order and depth of
 * the resulting layout.
 */
#include "WorldFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "LogCapture.h"

using namespace engine;

namespace {

class UiSystemTest : public testing_support::WorldFixture {
protected:
    GameObject& CanvasRoot(const std::string& name, int order = 0) {
        auto& o = Object(name);
        o.AddComponent<Canvas>().sortingOrder = order;
        return o;
    }
    // A box of `size` pixels whose bottom-left corner sits at `at` on the screen.
    GameObject& Box(GameObject& parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
        auto& o = world->CreateObject(name, &parent);
        auto& r = o.AddComponent<RectTransform>();
        // With anchor and pivot both at the bottom-left corner, the anchored position is simply
        // the offset of this box's corner from its parent's corner.
        r.SetAnchor({0, 0});
        r.pivot = {0, 0};
        r.anchoredPosition = at;
        r.sizeDelta = size;
        return o;
    }
    Button& ButtonBox(GameObject& parent, const std::string& name, glm::vec2 at, glm::vec2 size, int* clicks) {
        auto& b = Box(parent, name, at, size).AddComponent<Button>();
        // The listener keeps the bare pointer, so the counter must live as long as the button can
        // be clicked.
        b.onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    UiSystem& ui() { return world->System<UiSystem>(); }
};

TEST_F(UiSystemTest, ButtonClicksOnlyWhenActiveEnabledAndInteractable) {
    auto& canvas = CanvasRoot("Canvas");
    int clicks = 0;
    auto& skip = ButtonBox(canvas, "SkipButton", {0, 0}, {100, 50}, &clicks);
    struct Case {
        bool interactable, enabled, active, canvasActive;
        bool clicks;
    };
    // The first case has everything on and each other case turns off exactly one condition, so a
    // failure names the condition that was ignored.
    for (Case c : {Case{true, true, true, true, true}, Case{false, true, true, true, false},
                   Case{true, false, true, true, false}, Case{true, true, false, true, false},
                   Case{true, true, true, false, false}}) {
        skip.interactable = c.interactable;
        skip.SetEnabled(c.enabled);
        skip.gameObject().SetActive(c.active);
        canvas.SetActive(c.canvasActive);
        clicks = 0;
        EXPECT_EQ(skip.Click(), c.clicks);
        EXPECT_EQ(ui().Click("SkipButton"), c.clicks) << c.interactable << c.enabled << c.active << c.canvasActive;
        // The button is clicked twice per case, directly and by name, so a working case counts 2.
        EXPECT_EQ(clicks, c.clicks ? 2 : 0);
        // The next case then sets the button's own switches under an active canvas.
        canvas.SetActive(true);
    }
}

TEST_F(UiSystemTest, ClickByNameFindsTheActiveButtonAndSaysWhyNot) {
    auto& canvas = CanvasRoot("Canvas");
    int hidden = 0, shown = 0;
    // The hidden button is created first under the same name, so a search that stopped at the
    // first match would find the wrong one.
    ButtonBox(canvas, "ResetButton", {0, 0}, {10, 10}, &hidden).gameObject().SetActive(false);
    auto& live = ButtonBox(canvas, "ResetButton", {0, 0}, {10, 10}, &shown);
    EXPECT_EQ(ui().FindButton("ResetButton"), &live);
    EXPECT_TRUE(ui().Click("ResetButton"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 0);

    // The capture starts after the successful click, so the two entries expected below belong to
    // the two refused ones.
    engine::test::LogCapture log;
    EXPECT_FALSE(ui().Click("NoSuchButton"));
    live.interactable = false;
    EXPECT_FALSE(ui().Click("ResetButton"));
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_NE(log.entries[0].text.find("'NoSuchButton'"), std::string::npos);
    EXPECT_NE(log.entries[1].text.find("not interactable"), std::string::npos);
}

TEST_F(UiSystemTest, HitTestPicksTheTopMostElementThatCatchesClicks) {
    auto& back = CanvasRoot("Back", 0);
    auto& front = CanvasRoot("Front", 5);
    int a = 0, b = 0, c = 0, d = 0;
    auto& under = ButtonBox(back, "Under", {0, 0}, {200, 200}, &a);
    auto& over = ButtonBox(back, "Over", {50, 50}, {50, 50}, &b);       // later sibling: drawn on top
    auto& onTop = ButtonBox(front, "OnTop", {150, 150}, {40, 40}, &c);  // higher sorting order
    auto& label = world->CreateObject("Label", &over.gameObject());
    label.AddComponent<RectTransform>();  // centred 100x100 over its 50x50 button
    label.AddComponent<Text>().text = "Skip";
    auto& far = ButtonBox(back, "Far", {400, 400}, {50, 50}, &d);
    (void)under;
    (void)onTop;

    EXPECT_EQ(ui().HitTest({10, 10})->name(), "Under");
    EXPECT_EQ(ui().HitTest({60, 60})->name(), "Over");
    // The point lies in both Under, which spans 0 to 200, and OnTop, which spans 150 to 190; the
    // canvas with sorting order 5 wins over the one with 0.
    EXPECT_EQ(ui().HitTest({160, 160})->name(), "OnTop");
    // The label is centred on (75, 75) and spans 25 to 125, so x = 30 is on the label but outside
    // the button's own 50 to 100. The hit goes from the label up to its parent button.
    EXPECT_EQ(ui().HitTest({30, 75})->name(), "Over") << "a label on a button passes the click to it";
    EXPECT_EQ(ui().HitTest({300, 300}), nullptr);
    EXPECT_EQ(ui().HitTest({200, 200})->name(), "Under") << "edges count";

    // A non-interactable button takes the click without acting on it.
    over.interactable = false;
    // The result is null and not Under, although Under also covers this point: the disabled button
    // still blocks what is below.
    EXPECT_EQ(ui().HitTest({60, 60}), nullptr);
    over.gameObject().SetActive(false);
    EXPECT_EQ(ui().HitTest({60, 60})->name(), "Under");

    // A modal panel over everything blocks what lies under it; one that is not a raycast target does not.
    auto& modal = CanvasRoot("Modal", 10);
    auto& panel = world->CreateObject("NoInternetPanel", &modal);
    auto& stretch = panel.AddComponent<RectTransform>();
    // Anchors on opposite corners with a zero sizeDelta make the panel fill its canvas, so it
    // covers Far, which spans 400 to 450.
    stretch.anchorMin = {0, 0};
    stretch.anchorMax = {1, 1};
    stretch.sizeDelta = {0, 0};
    auto& backdrop = panel.AddComponent<Image>();
    EXPECT_EQ(ui().HitTest({420, 420}), nullptr);
    EXPECT_FALSE(ui().ClickAt({420, 420}));
    backdrop.raycastTarget = false;
    EXPECT_EQ(ui().HitTest({420, 420})->name(), "Far");
    EXPECT_TRUE(ui().ClickAt({420, 420}));
    // Only the second click got through; the first was stopped by the backdrop.
    EXPECT_EQ(d, 1);
    (void)far;
}

TEST_F(UiSystemTest, RectTransformAnchorsToTheParentRect) {
    world->System<InputSystem>().SetScreenSize(500, 1000);
    auto& canvas = CanvasRoot("Canvas");
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot, offset, size;
        glm::vec2 min, extent;
    };
    // The size is the anchor span times the parent size plus sizeDelta, and the corner is the
    // anchor point plus the offset minus pivot times size. For the top bar the width is 500 - 40 =
    // 460, the left edge 250 - 230 = 20, and the bottom edge 1000 - 100 = 900.
    for (Case c : {
             Case{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {200, 480}, {100, 40}},  // centred
             Case{{0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 40}, {10, 940}, {100, 40}},                  // top-left
             Case{{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}, {440, 10}, {50, 50}},                    // bottom-right
             Case{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {500, 1000}},                   // full screen
             Case{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 100}, {20, 900}, {460, 100}},                // top bar
         }) {
        auto& o = world->CreateObject("box", &canvas);
        auto& r = o.AddComponent<RectTransform>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.offset;
        r.sizeDelta = c.size;
        UiRect rect = r.ScreenRect();
        EXPECT_EQ(rect.min, c.min) << c.min.x << "," << c.min.y;
        EXPECT_EQ(rect.size, c.extent);
    }

    // Nested: a child anchors inside its parent's rectangle, not the screen.
    auto& panel = Box(canvas, "Panel", {100, 100}, {200, 300});
    auto& star = world->CreateObject("Star", &panel);
    auto& sr = star.AddComponent<RectTransform>();
    sr.SetAnchor({1, 1});
    sr.sizeDelta = {20, 20};
    // The panel spans (100, 100) to (300, 400), so the star is centred on (300, 400); half its
    // size of 20 is taken off each way.
    EXPECT_EQ(sr.ScreenRect().min, glm::vec2(290, 390));

    auto layout = ui().Layout();
    ASSERT_FALSE(layout.empty());
    EXPECT_EQ(layout.front().object, &canvas);
    // The star is the last child of the last child, so it closes the list, two levels below the
    // canvas that opens it.
    EXPECT_EQ(layout.back().object, &star);
    EXPECT_EQ(layout.back().rect.min, glm::vec2(290, 390));
    EXPECT_EQ(layout.back().depth, 2);
}

}  // namespace
