/*
 * Builds the prompt screens in code: a builder fills a root object with a canvas, a dimmed
 * backdrop, texts and buttons, and connects the clicks to the component that runs the prompt. The
 * two rate dialogs share one builder and differ in name and DialogLayout. Click handlers capture
 * Refs and test them before the call instead of holding bare pointers. Each template is made on
 * the first request for it and then reused, and Register requests all four.
 */
#include "adkit/rating/RateUsTemplates.h"

#include "adkit/rating/IOSRateMenuSupportManager.h"
#include "adkit/rating/InAppLoadingMenu.h"
#include "adkit/rating/NativeAndroidRateDialogListener.h"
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

// Prompts sit over the game's own screens.
constexpr int kPromptSortingOrder = 100;
const vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
const vec4 kPanel{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 kAccent{0.16f, 0.55f, 0.95f, 1.0f};
const vec4 kMuted{0.85f, 0.85f, 0.85f, 1.0f};

// The sizes that differ between landscape and portrait. The star row, the button positions and the
// title width are derived from them, so a new layout needs no other numbers.
struct DialogLayout {
    vec2 panel;
    float starSize;
    float starGap;
    vec2 button;
};

GameObject& Child(GameObject& parent, const char* name) { return parent.world().CreateObject(name, &parent); }

// Gives the object a fixed size at an offset from one anchor point of its parent: (0.5, 0) is the
// middle of the bottom edge, (0.5, 1) the middle of the top edge, where a negative y leads down
// into the parent.
engine::RectTransform& Box(GameObject& o, vec2 anchor, vec2 position, vec2 size) {
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.SetAnchor(anchor);
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

// Anchors in opposite corners with a zero size delta make the object fill its parent and follow
// its size.
engine::RectTransform& Stretch(GameObject& o) {
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.anchorMin = vec2(0.0f);
    rect.anchorMax = vec2(1.0f);
    rect.sizeDelta = vec2(0.0f);
    return rect;
}

// Centred text, dark grey by default to read on the white panel; button captions and the texts
// over the backdrop pass white. The label is returned so that a caller can store it or turn off
// its raycastTarget.
engine::Text& Label(GameObject& o, const std::string& text, int fontSize,
                    vec4 color = vec4(0.196f, 0.196f, 0.196f, 1.0f)) {
    auto& label = o.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.color = color;
    return label;
}

// A canvas over everything with a dimmed backdrop that keeps clicks from reaching the game.
GameObject& Screen(GameObject& root) {
    root.AddComponent<engine::Canvas>().sortingOrder = kPromptSortingOrder;
    GameObject& backdrop = Child(root, "Backdrop");
    Stretch(backdrop);
    backdrop.AddComponent<engine::Image>().color = kDim;
    // Returned so that a caller can make the backdrop itself clickable, as the loading menu does.
    return backdrop;
}

// The position counts from the middle of the parent's bottom edge, so a positive y lifts the
// button into the panel.
engine::Button& TextButton(GameObject& parent, const char* name, const char* caption, vec2 position, vec2 size,
                           vec4 color) {
    GameObject& o = Child(parent, name);
    Box(o, vec2(0.5f, 0.0f), position, size);
    o.AddComponent<engine::Image>().color = color;
    auto& button = o.AddComponent<engine::Button>();
    GameObject& captionObject = Child(o, "Label");
    Stretch(captionObject);
    // The caption covers the whole button and must not catch the click meant for it.
    Label(captionObject, caption, 30, vec4(1.0f)).raycastTarget = false;
    return button;
}

void BuildRateDialog(GameObject& root, const DialogLayout& layout) {
    Screen(root);
    // The listener has to be on the root: closing destroys the object it sits on, and the canvas,
    // backdrop and panel must go with it.
    auto& dialog = root.AddComponent<NativeAndroidRateDialogListener>();
    dialog.passiveStar = RateUsTemplates::kPassiveStarSprite;
    dialog.activeStar = RateUsTemplates::kActiveStarSprite;

    GameObject& panel = Child(root, "Panel");
    Box(panel, vec2(0.5f), vec2(0.0f), layout.panel);
    panel.AddComponent<engine::Image>().color = kPanel;

    GameObject& title = Child(panel, "Title");
    Box(title, vec2(0.5f, 1.0f), vec2(0.0f, -70.0f), vec2(layout.panel.x - 60.0f, 80.0f));
    // Start replaces this text with one that ends in the product name.
    dialog.title = &Label(title, "Enjoying", 40);

    GameObject& row = Child(panel, "Stars");
    // Five stars and the four gaps between them: in landscape 5 * 110 + 4 * 30 = 670, within the
    // 900 of the panel.
    const float rowWidth = 5.0f * layout.starSize + 4.0f * layout.starGap;
    Box(row, vec2(0.5f), vec2(0.0f, 40.0f), vec2(rowWidth, layout.starSize));
    engine::Ref<NativeAndroidRateDialogListener> owner(&dialog);
    for (int p = 0; p < 5; ++p) {
        GameObject& star = Child(row, std::to_string(p).c_str());
        // Measured from the row's left edge, with half a star added to reach the centre: in
        // landscape x is 55, 195, 335, 475 and 615, so the middle star lands on half of 670.
        Box(star, vec2(0.0f, 0.5f), vec2(layout.starSize * 0.5f + p * (layout.starSize + layout.starGap), 0.0f),
            vec2(layout.starSize));
        auto& image = star.AddComponent<engine::Image>();
        image.sprite = RateUsTemplates::kPassiveStarSprite;
        // Added in the order of p, so list position, object name and place in the row agree;
        // starsClicked compares the number in the name with the list position.
        dialog.stars.emplace_back(&image);
        engine::Ref<GameObject> self(&star);
        star.AddComponent<engine::Button>().onClick.AddListener([owner, self] {
            if (owner && self) owner->starsClicked(self.get());
        });
    }

    // Half the height plus 30 leaves a 30-unit margin below the buttons: a height of 90 gives y =
    // 75. The 15 in each x offset leaves 30 between the two buttons.
    const float buttonsY = 30.0f + layout.button.y * 0.5f;
    auto& rate =
        TextButton(panel, "RateButton", "RATE", vec2(layout.button.x * 0.5f + 15.0f, buttonsY), layout.button, kAccent);
    auto& later = TextButton(panel, "LaterButton", "LATER", vec2(-layout.button.x * 0.5f - 15.0f, buttonsY),
                             layout.button, kMuted);
    rate.onClick.AddListener([owner] {
        if (owner) owner->rateInStoreClicked();
    });
    later.onClick.AddListener([owner] {
        if (owner) owner->laterBtnClicked();
    });
    dialog.rateButton = &rate;
    dialog.exitButton = &later;

    // Sits between the stars and the buttons, a thank-you for a high rating; it catches no clicks.
    GameObject& finalPanel = Child(panel, "FinalPanel");
    // For a button height of 90 the centre is at 170 and the text spans 140 to 200, clear of the
    // buttons, which end at 120.
    Box(finalPanel, vec2(0.5f, 0.0f), vec2(0.0f, layout.button.y + 80.0f), vec2(layout.panel.x - 40.0f, 60.0f));
    Label(finalPanel, "Thank you!\nTap RATE to tell the store.", 24, kAccent).raycastTarget = false;
    finalPanel.SetActive(false);
    dialog.finalPanel = &finalPanel;
}

void BuildIOSRateMenu(GameObject& root) {
    Screen(root);
    auto& menu = root.AddComponent<IOSRateMenuSupportManager>();
    GameObject& loading = Child(root, "LoadingText");
    Box(loading, vec2(0.5f), vec2(0.0f), vec2(480.0f, 80.0f));
    menu.txt_Loading = &Label(loading, "Loading...", 36, vec4(1.0f));

    GameObject& ok = Child(root, "OkButton");
    // Same centre as the loading text, because the two take turns: the component hides one when it
    // shows the other.
    Box(ok, vec2(0.5f), vec2(0.0f), vec2(240.0f, 90.0f));
    // The label is on the button's own object, and the component switches that whole object, so OK
    // cannot be pressed while the loading text is up. With no Image here, the label is also what
    // catches the tap.
    menu.txt_Ok = &Label(ok, "OK", 36, vec4(1.0f));
    engine::Ref<IOSRateMenuSupportManager> owner(&menu);
    ok.AddComponent<engine::Button>().onClick.AddListener([owner] {
        if (owner) owner->okButtonCLicked();
    });
}

void BuildLoadingMenu(GameObject& root) {
    GameObject& backdrop = Screen(root);
    // Sits one level below the root; destroyMe climbs to the top, so the loading text goes as
    // well.
    auto& menu = backdrop.AddComponent<InAppLoadingMenu>();
    engine::Ref<InAppLoadingMenu> owner(&menu);
    backdrop.AddComponent<engine::Button>().onClick.AddListener([owner] {
        if (owner) owner->destroyMe();
    });
    GameObject& text = Child(root, "LoadingText");
    Box(text, vec2(0.5f), vec2(0.0f), vec2(480.0f, 80.0f));
    // The text is a sibling of the backdrop, not its child, so it must let a tap through to the
    // backdrop's button.
    Label(text, "Loading...", 36, vec4(1.0f)).raycastTarget = false;
}

}  // namespace

engine::TemplateRef RateUsTemplates::RateDialog() {
    static const engine::TemplateRef tmpl = engine::MakeTemplate("NativeAndroidRateDialogMenu", [](GameObject& root) {
        BuildRateDialog(root, DialogLayout{vec2(900.0f, 520.0f), 110.0f, 30.0f, vec2(260.0f, 90.0f)});
    });
    return tmpl;
}

engine::TemplateRef RateUsTemplates::PortraitRateDialog() {
    // The stars take 5 * 80 + 4 * 12 = 448 and the buttons 2 * 215 + 30 = 460, so both rows fit
    // the 500-wide panel.
    static const engine::TemplateRef tmpl =
        engine::MakeTemplate("PotraitNativeAndroidRateDialogMenu", [](GameObject& root) {
            // Inside the 540-pixel width of a portrait screen, with a margin either side.
            BuildRateDialog(root, DialogLayout{vec2(500.0f, 560.0f), 80.0f, 12.0f, vec2(215.0f, 90.0f)});
        });
    return tmpl;
}

engine::TemplateRef RateUsTemplates::IOSRateMenu() {
    static const engine::TemplateRef tmpl = engine::MakeTemplate("IOSRateMenu", BuildIOSRateMenu);
    return tmpl;
}

engine::TemplateRef RateUsTemplates::LoadingMenu() {
    static const engine::TemplateRef tmpl = engine::MakeTemplate("InAppLoadingMenu", BuildLoadingMenu);
    return tmpl;
}

// The names repeat those given to MakeTemplate above; keep the two in step when renaming.
void RateUsTemplates::Register() {
    engine::Resources::Register("NativeAndroidRateDialogMenu", RateDialog());
    engine::Resources::Register("PotraitNativeAndroidRateDialogMenu", PortraitRateDialog());
    engine::Resources::Register("IOSRateMenu", IOSRateMenu());
    engine::Resources::Register("InAppLoadingMenu", LoadingMenu());
}

}  // namespace adkit
