/*
 * Builds the start-up screens as trees of UI objects, with a few helpers for placing boxes,
 * filling a parent and writing text. The splash stands alone on a canvas of its own and has no
 * behaviour. The no-connection panel is tied to its watcher both ways: the watcher holds the panel
 * in timeoutMenu, and the retry button calls back into the watcher.
 */
#include "adkit/startup/StartupUi.h"

#include "adkit/startup/InternetCheckDialogue.h"
#include "adkit/startup/InternetCheckScript.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace adkit {

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec4;

// Over the game and over the rating prompts: without a connection nothing else can go on.
constexpr int kPanelSortingOrder = 200;

// Places a box of fixed size at an offset from an anchor, which is a fraction of the parent's area
// with y pointing up. Anchor {0.5, 1.0} with position {0, -50} is 50 units below the middle of the
// parent's top edge.
GameObject& Box(GameObject& parent, const char* name, vec2 anchor, vec2 position, vec2 size) {
    GameObject& o = parent.world().CreateObject(name, &parent);
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.SetAnchor(anchor);
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
}

// The anchors sit on the parent's opposite corners and sizeDelta adds nothing, so the object takes
// the parent's size, whatever that is.
GameObject& Stretched(GameObject& parent, const char* name) {
    GameObject& o = parent.world().CreateObject(name, &parent);
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.anchorMin = vec2(0.0f);
    rect.anchorMax = vec2(1.0f);
    rect.sizeDelta = vec2(0.0f);
    return o;
}

engine::Text& Label(GameObject& o, const std::string& text, int size, vec4 color) {
    auto& label = o.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.color = color;
    label.alignment = engine::TextAnchor::MiddleCenter;
    // Text lets clicks through to what lies behind it; otherwise the RETRY label, which covers its
    // whole button, could take the button's clicks.
    label.raycastTarget = false;
    return label;
}

}  // namespace

GameObject& StartupUi::Splash(engine::World& world, const std::string& line) {
    GameObject& root = world.CreateObject("Splash");
    root.AddComponent<engine::Canvas>();
    GameObject& backdrop = Stretched(root, "Backdrop");
    backdrop.AddComponent<engine::Image>().color = {0.11f, 0.13f, 0.22f, 1.0f};
    // The anchors are fractions of the backdrop's height: on one 1000 units high, the title and
    // the line are 100 units apart, and they draw closer on a lower one.
    Label(Box(backdrop, "Title", {0.5f, 0.55f}, {0, 0}, {500, 120}), "<b>SKYWORM</b>", 72, {1.0f, 0.85f, 0.2f, 1.0f});
    Label(Box(backdrop, "Line", {0.5f, 0.45f}, {0, 0}, {500, 60}), line, 28, {0.9f, 0.9f, 0.9f, 1.0f});
    return root;
}

// Call this once per watcher: a second call builds another panel and points timeoutMenu at that
// one.
GameObject& StartupUi::NoConnectionPanel(InternetCheckScript& watcher) {
    GameObject& root = watcher.gameObject();
    root.AddComponent<engine::Canvas>().sortingOrder = kPanelSortingOrder;

    GameObject& panel = Stretched(root, "NoInternetPanel");
    panel.AddComponent<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.75f};  // keeps clicks off the game
    panel.AddComponent<InternetCheckDialogue>();
    GameObject& window = Box(panel, "Window", {0.5f, 0.5f}, {0, 0}, {500, 320});
    window.AddComponent<engine::Image>().color = {1.0f, 1.0f, 1.0f, 1.0f};
    Label(Box(window, "Title", {0.5f, 1.0f}, {0, -50}, {460, 60}), "<b>No Internet Connection</b>", 34,
          {0.196f, 0.196f, 0.196f, 1.0f});
    Label(Box(window, "Message", {0.5f, 0.5f}, {0, 10}, {460, 100}),
          "Please check your connection.\nThe game goes on once\nyou are back online.", 24, {0.35f, 0.35f, 0.35f, 1.0f});
    GameObject& retry = Box(window, "RetryBtn", {0.5f, 0.0f}, {0, 55}, {220, 64});
    retry.AddComponent<engine::Image>().color = {0.16f, 0.55f, 0.95f, 1.0f};
    auto& button = retry.AddComponent<engine::Button>();
    Label(Stretched(retry, "Label"), "RETRY", 28, {1.0f, 1.0f, 1.0f, 1.0f});
    // The button holds a Ref, so a click after the watcher is gone does nothing.
    engine::Ref<InternetCheckScript> watcherRef(&watcher);
    button.onClick.AddListener([watcherRef] {
        if (InternetCheckScript* w = watcherRef.get()) w->InternetCheckButton();
    });

    // The panel alone is switched off, which hides the window and button beneath it. The watcher
    // sits on the parent object, which stays active, so it can go on checking and show the panel
    // later.
    panel.SetActive(false);
    watcher.timeoutMenu = &panel;
    return panel;
}

}  // namespace adkit
