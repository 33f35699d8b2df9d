#pragma once
#include "engine/scene/Event.h"

#include <glm/vec2.hpp>
#include <string>
#include <type_traits>

namespace engine {

// Which part of the touch an action follows. Positions are screen pixels, origin bottom-left.
enum class TouchControl {
    Press,          // float: 1 while the finger is down, 0 on release
    StartPosition,  // vec2: where the current touch began
    Position,       // vec2: where the finger is now
    Delta,          // vec2: movement since the previous position
};

enum class InputActionPhase { Waiting, Started, Performed, Canceled };

class InputAction;

// What an action's listeners receive: the phase that fired and the action's value at that moment.
class CallbackContext {
public:
    CallbackContext(const InputAction& action, InputActionPhase phase, glm::vec2 value, double time)
        : action_(action), phase_(phase), value_(value), time_(time) {}

    // T is float for the press action and glm::vec2 for the others; asking for the other type
    // is a programmer error.
    template <class T>
    T ReadValue() const;

    const InputAction& action() const { return action_; }
    const std::string& actionName() const;
    InputActionPhase phase() const { return phase_; }
    bool started() const { return phase_ == InputActionPhase::Started; }
    bool performed() const { return phase_ == InputActionPhase::Performed; }
    bool canceled() const { return phase_ == InputActionPhase::Canceled; }
    // Game time of the frame that delivered it.
    double time() const { return time_; }

private:
    const InputAction& action_;
    InputActionPhase phase_;
    glm::vec2 value_;
    double time_;
};

// One named action of a PlayerInput, following one touch control. Each touch event moves it
// through its phases, raising the matching event:
//   Press, StartPosition  press: started, performed; release: canceled (press reads 0 then)
//   Position              press: started, performed; each move that changes it: performed;
//                         release: canceled (reads the last position)
//   Delta                 first move: started, performed; later moves: performed;
//                         release: canceled with (0, 0)
// `triggered` follows every one of them, for listeners that want all phases in one place
// (as the game's touch handlers do).
class InputAction {
public:
    using Listener = Event<const CallbackContext&>;

    InputAction(std::string name, TouchControl control) : name_(std::move(name)), control_(control) {}
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    TouchControl control() const { return control_; }
    bool isFloat() const { return control_ == TouchControl::Press; }
    InputActionPhase phase() const { return phase_; }
    // The value as of the last phase raised.
    template <class T>
    T ReadValue() const;

    Listener started, performed, canceled, triggered;

    // Used by PlayerInput to deliver touch events; listeners run inside.
    void Raise(InputActionPhase phase, glm::vec2 value, double time);
    // Back to waiting without raising anything (the owner was disabled).
    void Reset();

private:
    std::string name_;
    TouchControl control_;
    InputActionPhase phase_ = InputActionPhase::Waiting;
    glm::vec2 value_{0.0f};
};

namespace detail {
void CheckActionValueType(const InputAction& action, bool wantFloat);
}

template <class T>
T ReadActionValue(const InputAction& action, glm::vec2 value) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, glm::vec2>, "actions hold a float or a glm::vec2");
    detail::CheckActionValueType(action, std::is_same_v<T, float>);
    if constexpr (std::is_same_v<T, float>)
        return action.isFloat() ? value.x : 0.0f;
    else
        return action.isFloat() ? glm::vec2(0.0f) : value;
}

template <class T>
T CallbackContext::ReadValue() const {
    return ReadActionValue<T>(action_, value_);
}

template <class T>
T InputAction::ReadValue() const {
    return ReadActionValue<T>(*this, value_);
}

inline const std::string& CallbackContext::actionName() const { return action_.name(); }

}  // namespace engine
