#include "game/jetpack/ThrustLaw.h"

#include "engine/core/Assert.h"
#include "engine/core/MathUtil.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace game {

using engine::math::Clamp;

namespace {

glm::vec3 ClampLength(glm::vec3 force, float maxLength) {
    const float length = glm::length(force);
    if (length > maxLength) force *= maxLength / length;
    return force;
}

// Just inside the threshold: the largest sideways drag that keeps the main thrust on the up axis.
constexpr float kHoverDrag = ThrustLaw::kSidewaysDrag - 0.1f;

}  // namespace

glm::vec2 ThrustLaw::ClampDrag(glm::vec2 drag) const {
    return {Clamp(drag.x, -maxTouchDrag, maxTouchDrag), Clamp(drag.y, -maxTouchDrag, maxTouchDrag)};
}

bool ThrustLaw::TurnsForward(float dragX) { return !(std::abs(dragX) < kSidewaysDrag); }

ThrustLaw::Force ThrustLaw::Push(glm::vec2 drag, glm::vec3 up, float dt) const {
    const glm::vec3 direction = TurnsForward(drag.x) ? glm::vec3(0, 0, 1) : up;
    return {ClampLength(direction * thrust * maxTouchDrag * dt, maxForce),
            ClampLength(glm::vec3(drag.x, drag.y, 0.0f) * thrust * dt, maxForce)};
}

// The law solved for the drag: the push is linear in the drag and the main thrust a constant, so
// each mode's drag is the wanted force less the main thrust, per pixel, within the limits. The
// forces are written out in that linear form (the same values as Push, up to rounding) because the
// pilot's steering was tuned against exactly these numbers.
ThrustLaw::Choices ThrustLaw::Choose(glm::vec3 wanted, glm::vec3 up, float dt, float side) const {
    const float k = PerPixel(dt);
    SKYWORM_ASSERT(k > 0.0f, "the law gives no force per pixel");
    const float mainThrust = std::min(thrust * maxTouchDrag * dt, maxForce);
    const float maxDrag = maxTouchDrag;

    // Forward: the drag at least kSidewaysDrag to the side.
    float fx = Clamp(wanted.x / k, -maxDrag, maxDrag);
    if (!TurnsForward(fx)) fx = (fx < 0.0f || (fx == 0.0f && side < 0.0f)) ? -kSidewaysDrag : kSidewaysDrag;
    const float fy = Clamp(wanted.y / k, -maxDrag, maxDrag);
    const glm::vec3 forwardPush = ClampLength(glm::vec3(k * fx, k * fy, 0.0f), maxForce);
    const glm::vec3 forwardForce(forwardPush.x, forwardPush.y, mainThrust);
    // Hover: the main thrust along the up axis, the drag nearly straight.
    const glm::vec3 lift = up * mainThrust;
    const float hx = Clamp((wanted.x - lift.x) / k, -kHoverDrag, kHoverDrag);
    const float hy = Clamp((wanted.y - lift.y) / k, -maxDrag, maxDrag);
    const glm::vec3 hoverForce = lift + ClampLength(glm::vec3(k * hx, k * hy, 0.0f), maxForce);
    return {{{true, {fx, fy}}, forwardForce}, {{true, {hx, hy}}, hoverForce}};
}

ThrustLaw::Command ThrustLaw::Closest(glm::vec3 wanted, glm::vec3 up, float dt, float side) const {
    const Choices c = Choose(wanted, up, dt, side);
    const float errForward = glm::length(c.forward.force - wanted);
    const float errHover = glm::length(c.hover.force - wanted);
    const float errOff = glm::length(wanted);
    if (errOff < errForward && errOff < errHover) return {};
    return errForward <= errHover ? c.forward : c.hover;
}

}  // namespace game
