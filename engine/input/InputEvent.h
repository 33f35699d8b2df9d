#pragma once
#include <glm/vec2.hpp>
#include <string>

namespace engine {

enum class TouchPhase { Press, Move, Release };

// One raw event as a front end fed it: a touch (screen pixels, origin bottom-left, y up) or a key.
struct InputEvent {
    enum class Kind { Touch, Key };
    Kind kind = Kind::Touch;
    TouchPhase touchPhase = TouchPhase::Press;
    glm::vec2 position{0.0f};
    std::string key;  // lower case
    bool down = false;
};

}  // namespace engine
