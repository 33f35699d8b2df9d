#pragma once
#include <limits>

namespace engine {

// A spring-damper that pulls a joint axis back to its rest rotation. The torque it may exert is
// capped at maximumForce (newton-metres); the spring is solved implicitly, so stiff values stay stable.
struct JointDrive {
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = std::numeric_limits<float>::max();
    bool operator==(const JointDrive&) const = default;
};

}  // namespace engine
