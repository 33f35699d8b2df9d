#pragma once
#include "engine/input/InputEvent.h"
#include "engine/scene/World.h"

#include <functional>
#include <glm/vec2.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The one way input enters the game. Front ends (desktop window, headless scenario, replay)
// feed raw events between frames; they are queued and dispatched in feeding order at the start
// of the next frame, before any component runs, to observers and then to every enabled
// PlayerInput on an active object. Polling (keys, touch) reads the state as of that dispatch.
class InputSystem : public WorldSystem {
public:
    struct TouchState {
        bool pressed = false;
        glm::vec2 position{0.0f};
        glm::vec2 startPosition{0.0f};
        glm::vec2 delta{0.0f};  // movement during this frame's events
        bool pressedThisFrame = false;
        bool releasedThisFrame = false;
    };
    using Observer = std::function<void(const InputEvent&)>;

    static constexpr int kDefaultScreenWidth = 540;
    static constexpr int kDefaultScreenHeight = 960;

    explicit InputSystem(World& world) : world_(world) {}

    // Pixels, origin at the bottom-left of the screen, y up. A press while pressed, a move or
    // release without a press, or a coordinate that is not a number is refused with a log line.
    bool FeedTouch(TouchPhase phase, float x, float y);
    // Key names are case-insensitive ("space", "a", "escape"); an empty name is refused.
    bool FeedKey(std::string_view name, bool down);
    size_t pendingEvents() const { return queue_.size(); }

    // Both positive; anything else is refused with a log line.
    bool SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    bool GetKey(std::string_view name) const;
    // True only during the frame the key went down (or up).
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    const TouchState& touch() const { return touch_; }

    // Observers see every raw event as it is dispatched (an input recorder, the trace).
    int AddObserver(Observer observer);
    void RemoveObserver(int id);

    void BeforeFrame() override;

private:
    void Dispatch(const InputEvent& event);
    static std::string KeyName(std::string_view name);

    World& world_;
    std::vector<InputEvent> queue_;
    bool queuedPressed_ = false;  // the touch state at the end of the queue, to check what is fed
    TouchState touch_;
    std::set<std::string, std::less<>> keysHeld_, keysDown_, keysUp_;
    int screenWidth_ = kDefaultScreenWidth;
    int screenHeight_ = kDefaultScreenHeight;
    std::vector<std::pair<int, Observer>> observers_;
    int lastObserverId_ = 0;
};

}  // namespace engine
