#pragma once
#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app {

class CameraShake;
class GameHud;

// The window's answer to what happens in a level, read from the level as it is: a chime over each
// pickup (a step higher for each one taken in a row), a crunch and a shake when the body breaks,
// a whoosh through a portal, a fanfare for each strip (higher each time) and for a win, a sting
// for a loss, and a click for every button. The game's own sounds play beside them.
class FeedbackCues {
public:
    struct Cue {
        std::string clip;
        float volume;
        float rate;  // playback speed: the pitch
    };
    static constexpr double kStreakSeconds = 2.0;  // pickups closer than this are "in a row"

    // Once a frame, after the world's step.
    void Observe(engine::World& world, const GameHud& hud, double realTime, CameraShake& shake);
    // The chime for a pickup at `realTime`: a step up the scale from the last one when that was
    // less than kStreakSeconds before, the first step otherwise (Observe plays it for each pickup).
    Cue Pickup(double realTime);
    // A button was clicked (the game's or one of the window's own screens).
    void Click();
    // The cues since the last call, in order.
    std::vector<Cue> Take();
    int streak() const { return streak_; }

private:
    const engine::GameObject* level_ = nullptr;
    int segments_ = 0, strips_ = 0, portals_ = 0;
    bool win_ = false, loss_ = false;
    int streak_ = 0;
    double lastPickup_ = -1e9;
    std::vector<Cue> cues_;
};

}  // namespace app
