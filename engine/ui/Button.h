#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {

// A clickable UI element; its RectTransform is the area that takes clicks.
class Button : public Component {
public:
    Event<> onClick;
    bool interactable = true;

    // Raises onClick when the button is enabled, on an active object and interactable;
    // returns whether it did.
    bool Click();
    bool clickable() const { return interactable && isActiveAndEnabled(); }
};

}  // namespace engine
