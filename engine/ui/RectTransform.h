#pragma once
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

namespace engine {

// A screen rectangle in pixels, origin at the bottom-left of the screen, y up.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    // Edges included, so a click on a button's border hits it.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

// Places a UI object inside its parent's rectangle (the screen for the children of a Canvas):
// the anchors are fractions 0..1 of the parent, the size and offset are pixels. Anchors that
// coincide pin a fixed-size box to that point; anchors apart stretch it with the parent
// (anchorMin (0, 0), anchorMax (1, 1), sizeDelta (0, 0) covers the parent, as a panel does).
//   size   = (anchorMax - anchorMin) × parent size + sizeDelta
//   pivot point = parent min + lerp(anchorMin, anchorMax, pivot) × parent size + anchoredPosition
// The transform's own position, rotation and scale play no part in UI placement.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    void SetAnchor(glm::vec2 anchor) { anchorMin = anchorMax = anchor; }

    // Placed inside the given parent rectangle.
    UiRect RectIn(const UiRect& parent) const;
    // On a screen of the given size, through every RectTransform above it up to its Canvas.
    UiRect ScreenRect(glm::vec2 screenSize) const;
    // On the screen size the world's InputSystem reports.
    UiRect ScreenRect() const;
};

}  // namespace engine
