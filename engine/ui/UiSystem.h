#pragma once
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

namespace engine {

class Button;
class Canvas;

// The UI as the front ends see it: laid out on the screen, in drawing order, with clicks by
// screen point (the desktop's mouse) or by object name (the headless runner's click step).
class UiSystem : public WorldSystem {
public:
    struct Element {
        GameObject* object;
        Canvas* canvas;  // the root canvas it belongs to
        UiRect rect;     // screen pixels
        int depth;       // 0 for the canvas object itself
    };

    explicit UiSystem(World& world) : world_(world) {}

    // Every active object with a RectTransform under an active root Canvas, bottom-most first.
    std::vector<Element> Layout() const;
    std::vector<Element> Layout(glm::vec2 screenSize) const;

    // The first active, enabled button (in hierarchy order) on an object of that name; null if none.
    Button* FindButton(std::string_view objectName) const;
    // Clicks that button as a player would; logs why when there is none or it does not respond.
    bool Click(std::string_view objectName);

    // The button a click at this screen point reaches: the top-most element that catches
    // clicks (a button, or a graphic that is a raycast target) decides; it is the button on that
    // element or above it, if clickable. Null when the point hits nothing, or a blocker.
    Button* HitTest(glm::vec2 point) const;
    // Clicks what HitTest finds; false when nothing took the click.
    bool ClickAt(glm::vec2 point);

private:
    glm::vec2 screenSize() const;
    World& world_;
};

}  // namespace engine
