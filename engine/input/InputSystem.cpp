/*
 * Queues raw touch and key events and turns them into polled state and action callbacks. The Feed
 * methods check an event and append it; polled state stays as it was until BeforeFrame clears the
 * per-frame flags and dispatches the queue in order. Key names go through KeyName both when fed
 * and when polled, so spellings that differ only in case match.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Log.h"
#include "engine/input/PlayerInput.h"

#include <cctype>
#include <cmath>

namespace engine {

namespace {
const char* PhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Press:
        return "press";
    case TouchPhase::Move:
        return "move";
    case TouchPhase::Release:
        return "release";
    }
    return "?";
}
}  // namespace

bool InputSystem::FeedTouch(TouchPhase phase, float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        Log::Warning(std::string("Input: touch ") + PhaseName(phase) + " ignored: position is not a number");
        return false;
    }
    bool isPress = phase == TouchPhase::Press;
    // True for a press while down and for a move or release while up. queuedPressed_ follows the
    // queue rather than touch_, so a press and its release can both be fed before one frame.
    if (isPress == queuedPressed_) {
        Log::Warning(std::string("Input: touch ") + PhaseName(phase) +
                     " ignored: " + (queuedPressed_ ? "the touch is already down" : "no touch is down"));
        return false;
    }
    if (phase != TouchPhase::Move) queuedPressed_ = isPress;
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.touchPhase = phase;
    e.position = {x, y};
    queue_.push_back(std::move(e));
    return true;
}

bool InputSystem::FeedKey(std::string_view name, bool down) {
    std::string key = KeyName(name);
    if (key.empty()) {
        Log::Warning("Input: key event ignored: the key has no name");
        return false;
    }
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = std::move(key);
    e.down = down;
    queue_.push_back(std::move(e));
    return true;
}

bool InputSystem::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Warning("Input: screen size " + std::to_string(width) + "x" + std::to_string(height) +
                     " ignored: both sides must be positive");
        return false;
    }
    screenWidth_ = width;
    screenHeight_ = height;
    return true;
}

std::string InputSystem::KeyName(std::string_view name) {
    std::string key(name);
    // tolower needs a value in the unsigned char range; passing a negative char would be undefined
    // behaviour.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

bool InputSystem::GetKey(std::string_view name) const { return keysHeld_.contains(KeyName(name)); }
bool InputSystem::GetKeyDown(std::string_view name) const { return keysDown_.contains(KeyName(name)); }
bool InputSystem::GetKeyUp(std::string_view name) const { return keysUp_.contains(KeyName(name)); }

int InputSystem::AddObserver(Observer observer) {
    observers_.emplace_back(++lastObserverId_, std::move(observer));
    return lastObserverId_;
}

void InputSystem::RemoveObserver(int id) {
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void InputSystem::BeforeFrame() {
    keysDown_.clear();
    keysUp_.clear();
    touch_.delta = glm::vec2(0.0f);
    touch_.pressedThisFrame = touch_.releasedThisFrame = false;
    // Events fed by handlers during this dispatch wait for the next frame.
    auto events = std::move(queue_);
    queue_.clear();
    for (const InputEvent& e : events) Dispatch(e);
}

void InputSystem::Dispatch(const InputEvent& e) {
    // State first, so observers and handlers that poll see the event they are handling.
    PlayerInput::Touch t{e.touchPhase, e.position, touch_.startPosition, glm::vec2(0.0f), world_.time()};
    if (e.kind == InputEvent::Kind::Key) {
        if (e.down) {
            // A repeated down for a held key does not count as a new press. Down and up within one
            // frame leave the key in both keysDown_ and keysUp_ but not in keysHeld_.
            if (keysHeld_.insert(e.key).second) keysDown_.insert(e.key);
        } else if (keysHeld_.erase(e.key)) {
            keysUp_.insert(e.key);
        }
    } else {
        switch (e.touchPhase) {
        case TouchPhase::Press:
            touch_.pressed = touch_.pressedThisFrame = true;
            touch_.startPosition = t.startPosition = e.position;
            break;
        case TouchPhase::Move:
            // Measured from the last touch event's position, so touch_.position must not be
            // updated until after the switch. Moves from x 10 to 14 to 20 deliver 4 and 6, and
            // touch_.delta sums to 10.
            t.delta = e.position - touch_.position;
            touch_.delta += t.delta;
            break;
        case TouchPhase::Release:
            touch_.pressed = false;
            touch_.releasedThisFrame = true;
            break;
        }
        touch_.position = e.position;
    }

    // A copy, so an observer may add or remove observers during the loop; the change shows from
    // the next event.
    auto observers = observers_;
    for (auto& [id, observer] : observers) observer(e);
    if (e.kind != InputEvent::Kind::Touch) return;

    // Handlers may destroy or disable a PlayerInput later in the list, so each is held by Ref and
    // checked just before its turn.
    std::vector<Ref<PlayerInput>> receivers;
    for (PlayerInput* p : world_.FindObjectsOfType<PlayerInput>()) receivers.emplace_back(p);
    for (auto& p : receivers)
        if (p && p->isActiveAndEnabled()) p->Deliver(t);
}

}  // namespace engine
