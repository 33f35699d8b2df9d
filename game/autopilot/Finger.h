#pragma once
#include "game/jetpack/ThrustLaw.h"

namespace game {

// A finger on the screen between the pilot and the jetpack. Each physics step it makes the touch
// it can reach whose force comes closest to the one wanted: it slides towards the law's best
// forward or lifting drag at a limited speed, lifts off, or lands a new press (with no drag), and
// keeps a press, a release or the side of the sideways threshold for a shortest time.
class Finger {
public:
    Finger(float speed, float holdSeconds) : speed_(speed), hold_(holdSeconds) {}

    // The touch after `dt` seconds of going for `wanted`, and the force the law gives it.
    ThrustLaw::Command Follow(const ThrustLaw& law, glm::vec3 wanted, glm::vec3 up, float dt, float side);
    // Off the screen at once (the level is over).
    void Lift();

private:
    glm::vec2 Slide(glm::vec2 to, float dt) const;

    float speed_;  // pixels per second; 0: no limit
    float hold_;
    ThrustLaw::Touch touch_;
    float sincePress_ = 1e9f;  // since the last press or release
    float sinceSide_ = 1e9f;   // since the drag last crossed the sideways threshold
};

}  // namespace game
