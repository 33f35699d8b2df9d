/*
 * Moves a simulated touch towards what the thrust law asks for, step by step. Follow scores the
 * touches reachable from the last one by the force each would give and keeps the closest. Slide
 * limits how far a drag gets, and two clocks hold back quick presses, releases and side changes.
 */
#include "game/autopilot/Finger.h"

#include "engine/core/MathUtil.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace game {

void Finger::Lift() {
    touch_ = {};
    // Far beyond a normal hold, so the next press need not wait.
    sincePress_ = 1e9f;
    sinceSide_ = 1e9f;
}

glm::vec2 Finger::Slide(glm::vec2 to, float dt) const {
    const glm::vec2 move = to - touch_.drag;
    const float length = glm::length(move);
    const float reach = speed_ * dt;
    // At 1000 pixels per second and a 0.02 s step the reach is 20, so a drag 50 away covers 20 /
    // 50 of the way.
    glm::vec2 at = speed_ > 0.0f && length > reach ? touch_.drag + move * (reach / length) : to;
    const bool forward = ThrustLaw::TurnsForward(touch_.drag.x);
    if (ThrustLaw::TurnsForward(at.x) != forward && sinceSide_ + 1e-4f < hold_) {
        // Not yet: the drag stays on its side of the threshold.
        constexpr float kInside = ThrustLaw::kSidewaysDrag - 0.1f;
        at.x = forward ? std::copysign(ThrustLaw::kSidewaysDrag, touch_.drag.x)
                       : engine::math::Clamp(at.x, -kInside, kInside);
    }
    return at;
}

ThrustLaw::Command Finger::Follow(const ThrustLaw& law, glm::vec3 wanted, glm::vec3 up, float dt, float side) {
    sincePress_ += dt;
    sinceSide_ += dt;
    const ThrustLaw::Choices choices = law.Choose(wanted, up, dt, side);
    // (a step's worth of slack against the clock's rounding)
    const bool mayToggle = sincePress_ + 1e-4f >= hold_;

    ThrustLaw::Command best;
    float bestError = INFINITY;
    auto consider = [&](ThrustLaw::Touch touch) {
        const glm::vec3 force = touch.pressed ? law.Push(law.ClampDrag(touch.drag), up, dt).total() : glm::vec3(0.0f);
        const float error = glm::length(force - wanted);
        // Strictly less, so on a tie the touch considered first stays.
        if (error < bestError) {
            bestError = error;
            best = {touch, force};
        }
    };
    if (touch_.pressed) {
        consider({true, Slide(choices.forward.touch.drag, dt)});
        consider({true, Slide(choices.hover.touch.drag, dt)});
        if (mayToggle) consider({});
    } else {
        consider({});
        if (mayToggle) consider({true, glm::vec2(0.0f)});
    }
    // Both tests need the old touch, so it is replaced after them.
    if (best.touch.pressed != touch_.pressed) sincePress_ = 0.0f;
    if (ThrustLaw::TurnsForward(best.touch.drag.x) != ThrustLaw::TurnsForward(touch_.drag.x)) sinceSide_ = 0.0f;
    touch_ = best.touch;
    return best;
}

}  // namespace game
