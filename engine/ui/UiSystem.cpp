/*
 * Flattens the canvas trees into one list of screen rectangles in drawing order and resolves
 * clicks against it. Layout is computed afresh on each call, so HitTest sees current positions.
 * Clicks by name skip the geometry and go straight to the button.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

namespace {

// Parents are pushed before their children, so children draw on top; an inactive object drops its
// whole subtree.
void LayOut(GameObject& object, Canvas* canvas, const UiRect& parent, int depth, std::vector<UiSystem::Element>& out) {
    if (!object.activeInHierarchy()) return;
    // An object without a RectTransform passes its parent's rectangle on to its children.
    RectTransform* r = depth > 0 ? object.GetComponent<RectTransform>() : nullptr;
    UiRect rect = r ? r->RectIn(parent) : parent;
    // The canvas object is listed even without a RectTransform, and its rectangle is the full
    // screen.
    if (depth == 0 || r) out.push_back({&object, canvas, rect, depth});
    for (GameObject* child : object.children()) LayOut(*child, canvas, rect, depth + 1, out);
}

bool CatchesClicks(const GameObject& object) {
    if (auto* b = object.GetComponent<Button>(); b && b->isActiveAndEnabled()) return true;
    for (auto* g : object.GetComponents<Graphic>())
        if (g->raycastTarget && g->isActiveAndEnabled()) return true;
    return false;
}

}  // namespace

glm::vec2 UiSystem::screenSize() const {
    const InputSystem& input = world_.System<InputSystem>();
    return {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
}

std::vector<UiSystem::Element> UiSystem::Layout() const { return Layout(screenSize()); }

std::vector<UiSystem::Element> UiSystem::Layout(glm::vec2 screen) const {
    std::vector<Canvas*> roots;
    for (Canvas* c : world_.FindObjectsOfType<Canvas>()) {
        GameObject* parent = c->gameObject().parentObject();
        // A canvas nested under another is laid out by its root's walk; adding it here would list
        // its elements twice.
        if (!parent || !parent->GetComponentInParent<Canvas>()) roots.push_back(c);
    }
    // Stable, so canvases of equal sortingOrder keep the order they were found in.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Element> out;
    for (Canvas* c : roots) LayOut(c->gameObject(), c, UiRect{glm::vec2(0.0f), screen}, 0, out);
    return out;
}

Button* UiSystem::FindButton(std::string_view objectName) const {
    for (Button* b : world_.FindObjectsOfType<Button>())
        if (b->gameObject().name() == objectName) return b;
    return nullptr;
}

bool UiSystem::Click(std::string_view objectName) {
    Button* b = FindButton(objectName);
    if (!b) {
        Log::Warning("UI: no active button named '" + std::string(objectName) + "' to click");
        return false;
    }
    if (!b->Click()) {
        Log::Warning("UI: button '" + std::string(objectName) + "' is not interactable");
        return false;
    }
    return true;
}

Button* UiSystem::HitTest(glm::vec2 point) const {
    std::vector<Element> elements = Layout();
    // Backwards means top-most first: with sorting orders 0 and 1, the elements of canvas 1 are
    // tested before those of canvas 0.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (it->depth == 0 || !it->rect.Contains(point) || !CatchesClicks(*it->object)) continue;
        // The element's own button, or the button it is part of (a label on a button).
        for (GameObject* o = it->object; o && o != &it->canvas->gameObject(); o = o->parentObject())
            if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) return b->interactable ? b : nullptr;
        // A graphic with no button above it still blocks whatever lies underneath.
        return nullptr;
    }
    return nullptr;
}

bool UiSystem::ClickAt(glm::vec2 point) {
    Button* b = HitTest(point);
    // A null hit short-circuits to false; otherwise the button's own Click decides.
    return b && b->Click();
}

}  // namespace engine
