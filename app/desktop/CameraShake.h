#pragma once
#include <glm/vec3.hpp>

namespace app {

// The desktop's stand-in for the phone's vibration: every vibration the game asks for shakes the
// camera briefly. It runs on real time and its own wobble, never on the game's random generator,
// so a seeded run plays the same with or without the window.
class CameraShake {
public:
    static constexpr double kSeconds = 0.25;
    static constexpr float kAmplitude = 0.12f;  // world units at the start of a shake

    // `vibrations` is the running count of vibration calls; a rise starts a shake.
    void Observe(int vibrations, double realTime);
    // A shake of the window's own (a break), `amplitude` world units at its start.
    void Kick(double realTime, float amplitude);
    // The camera's offset in its own space at `realTime`; zero when still.
    glm::vec3 Offset(double realTime) const;
    bool shaking(double realTime) const { return realTime < until_; }

private:
    int seen_ = 0;
    double start_ = 0.0;
    double until_ = -1.0;
    float amplitude_ = kAmplitude;
};

}  // namespace app
