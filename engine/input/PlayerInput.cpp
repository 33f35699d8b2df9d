/*
 * Turns each delivered touch into phase changes of the named actions. Deliver makes one pass over
 * actions_ per control and hands the matching actions to DeliverTo, which picks what to raise from
 * the touch phase and from whether the action is waiting. Raise puts a canceled action back to
 * waiting, ready for the next touch.
 */
#include "engine/input/PlayerInput.h"

#include "engine/core/Assert.h"
#include "engine/scene/Ref.h"

namespace engine {

InputAction& PlayerInput::AddAction(std::string name, TouchControl control) {
    SKYWORM_ASSERT(FindAction(name) == nullptr, "a PlayerInput action name is used twice");
    // Held by pointer, so the returned reference stays valid when the vector grows.
    actions_.push_back(std::make_unique<InputAction>(std::move(name), control));
    return *actions_.back();
}

void PlayerInput::AddTouchActions() {
    AddAction(std::string(kTouchPress), TouchControl::Press);
    AddAction(std::string(kTouchPositionFirst), TouchControl::StartPosition);
    AddAction(std::string(kTouchPosition), TouchControl::Position);
    AddAction(std::string(kTouchDelta), TouchControl::Delta);
}

InputAction* PlayerInput::FindAction(std::string_view name) const {
    for (const auto& a : actions_)
        if (a->name() == name) return a.get();
    return nullptr;
}

// Press, start position and position actions then ignore the rest of a touch in progress, since
// only a press takes them out of waiting.
void PlayerInput::OnDisable() {
    for (auto& a : actions_) a->Reset();
}

void PlayerInput::Deliver(const Touch& touch) {
    Ref<PlayerInput> self(this);
    for (TouchControl control :
         {TouchControl::Press, TouchControl::StartPosition, TouchControl::Position, TouchControl::Delta}) {
        // A handler may add actions (the list grows) or disable or destroy this component.
        for (size_t i = 0; i < actions_.size(); ++i) {
            // Checked before each action, since the handlers of the one before may have disabled
            // or destroyed this component.
            if (!self || !isActiveAndEnabled()) return;
            if (actions_[i]->control() == control) DeliverTo(*actions_[i], touch);
        }
    }
}

void PlayerInput::DeliverTo(InputAction& action, const Touch& touch) {
    using P = InputActionPhase;
    bool waiting = action.phase() == P::Waiting;
    switch (action.control()) {
    case TouchControl::Press:
    case TouchControl::StartPosition: {
        // A float action is read from x, so the press action carries its 1 there.
        glm::vec2 value = action.control() == TouchControl::Press ? glm::vec2(1.0f, 0.0f) : touch.startPosition;
        if (touch.phase == TouchPhase::Press && waiting) {
            action.Raise(P::Started, value, touch.time);
            action.Raise(P::Performed, value, touch.time);
        } else if (touch.phase == TouchPhase::Release && !waiting) {
            action.Raise(P::Canceled, action.control() == TouchControl::Press ? glm::vec2(0.0f) : value, touch.time);
        }
        break;
    }
    case TouchControl::Position:
        if (touch.phase == TouchPhase::Press && waiting) {
            action.Raise(P::Started, touch.position, touch.time);
            action.Raise(P::Performed, touch.position, touch.time);
        } else if (touch.phase == TouchPhase::Move && !waiting) {
            // The action still holds the last raised value, so a move to the same spot raises
            // nothing.
            if (action.ReadValue<glm::vec2>() != touch.position) action.Raise(P::Performed, touch.position, touch.time);
        } else if (touch.phase == TouchPhase::Release && !waiting) {
            action.Raise(P::Canceled, touch.position, touch.time);
        }
        break;
    case TouchControl::Delta:
        // Starts on the first non-zero move rather than on the press, so a tap without movement
        // raises nothing. Deltas (3, 0), (0, 0), (2, 0) give started and performed, nothing, then
        // performed.
        if (touch.phase == TouchPhase::Move && touch.delta != glm::vec2(0.0f)) {
            if (waiting) action.Raise(P::Started, touch.delta, touch.time);
            action.Raise(P::Performed, touch.delta, touch.time);
        } else if (touch.phase == TouchPhase::Release && !waiting) {
            action.Raise(P::Canceled, glm::vec2(0.0f), touch.time);
        }
        break;
    }
}

}  // namespace engine
