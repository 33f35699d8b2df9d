/*
 * Computes UI rectangles by recursing up through the nearest RectTransform ancestors to the Canvas
 * or the top, then placing each rectangle inside its parent's on the way back.
 */
#include "engine/ui/RectTransform.h"

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Default anchors, pivot and size in an 800 by 600 parent at (0, 0) give pivot point (400, 300)
// and min (350, 250).
UiRect RectTransform::RectIn(const UiRect& parent) const {
    glm::vec2 size = (anchorMax - anchorMin) * parent.size + sizeDelta;
    glm::vec2 pivotPoint = parent.min + (anchorMin + (anchorMax - anchorMin) * pivot) * parent.size + anchoredPosition;
    return {pivotPoint - pivot * size, size};
}

UiRect RectTransform::ScreenRect(glm::vec2 screenSize) const {
    UiRect screen{glm::vec2(0.0f), screenSize};
    // A Canvas is the screen itself, whatever its own RectTransform says.
    if (GetComponent<Canvas>()) return screen;
    // Ancestors without a RectTransform are skipped.
    for (GameObject* o = gameObject().parentObject(); o; o = o->parentObject()) {
        if (o->GetComponent<Canvas>()) break;
        if (auto* r = o->GetComponent<RectTransform>()) return RectIn(r->ScreenRect(screenSize));
    }
    return RectIn(screen);
}

UiRect RectTransform::ScreenRect() const {
    const InputSystem& input = world().System<InputSystem>();
    return ScreenRect(glm::vec2(input.screenWidth(), input.screenHeight()));
}

}  // namespace engine
