#pragma once
#include "engine/input/InputAction.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

// The named touch actions of one player. InputSystem delivers each touch to every enabled
// PlayerInput on an active object at the start of the frame after it was fed. A disabled one
// receives nothing, and its actions start afresh with the next touch once it is enabled again.
class PlayerInput : public Component {
public:
    // Names of the actions AddTouchActions makes.
    static constexpr std::string_view kTouchPress = "TouchPress";
    static constexpr std::string_view kTouchPositionFirst = "TouchPositionFirst";
    static constexpr std::string_view kTouchPosition = "TouchPosition";
    static constexpr std::string_view kTouchDelta = "TouchDelta";

    // Names are unique within a PlayerInput.
    InputAction& AddAction(std::string name, TouchControl control);
    // The steering set: press, start position, position and delta under the names above.
    void AddTouchActions();
    // Null when there is no action of that name.
    InputAction* FindAction(std::string_view name) const;
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }

    // From InputSystem: one touch event. Actions are raised in the order of their controls
    // (press, start position, position, delta), so a handler of the position already sees the
    // start of the same touch; actions of one control in the order they were added.
    struct Touch {
        TouchPhase phase;
        glm::vec2 position;
        glm::vec2 startPosition;
        glm::vec2 delta;
        double time;
    };
    void Deliver(const Touch& touch);

    void OnDisable() override;

private:
    void DeliverTo(InputAction& action, const Touch& touch);
    std::vector<std::unique_ptr<InputAction>> actions_;
};

}  // namespace engine
