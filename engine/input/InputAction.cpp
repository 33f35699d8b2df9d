/*
 * Moves an action to a phase and tells its listeners. Raise stores the new state, calls the
 * listeners of that phase, then those of triggered, all with one context; Reset only changes the
 * state.
 */
#include "engine/input/InputAction.h"

#include "engine/core/Assert.h"

namespace engine {

namespace detail {
void CheckActionValueType(const InputAction& action, bool wantFloat) {
    SKYWORM_ASSERT(action.isFloat() == wantFloat,
                   wantFloat ? "ReadValue<float> on a vec2 action" : "ReadValue<glm::vec2> on a float action");
}
}  // namespace detail

void InputAction::Raise(InputActionPhase phase, glm::vec2 value, double time) {
    // Stored before the listeners run, so a listener that polls the action itself finds the new
    // phase and value.
    phase_ = phase;
    value_ = value;
    CallbackContext context(*this, phase, value, time);
    switch (phase) {
    case InputActionPhase::Started:
        started.Invoke(context);
        break;
    case InputActionPhase::Performed:
        performed.Invoke(context);
        break;
    case InputActionPhase::Canceled:
        canceled.Invoke(context);
        break;
    case InputActionPhase::Waiting:
        return;
    }
    triggered.Invoke(context);
    // A canceled action waits for the next touch.
    if (phase == InputActionPhase::Canceled && phase_ == InputActionPhase::Canceled) phase_ = InputActionPhase::Waiting;
}

void InputAction::Reset() {
    phase_ = InputActionPhase::Waiting;
    value_ = glm::vec2(0.0f);
}

}  // namespace engine
