#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

// The jetpack's force law, the one place it is written: what a held press with a given drag
// pushes in one physics step, and, for a pilot who knows the force it wants, the touch that comes
// closest. A drag of at least kSidewaysDrag pixels sideways turns the main thrust from the
// jetpack's up axis to world forward; the drag itself pushes along the screen's x and y. The main
// thrust and the drag's push are each clamped to maxForce, and a drag to maxTouchDrag per axis.
struct ThrustLaw {
    float thrust = 100.0f;
    float maxForce = 100.0f;
    float maxTouchDrag = 300.0f;

    static constexpr float kSidewaysDrag = 10.0f;

    struct Force {
        glm::vec3 main{0.0f};  // along the jetpack's up axis, or world forward
        glm::vec3 push{0.0f};  // the drag's own push
        glm::vec3 total() const { return main + push; }
    };
    struct Touch {
        bool pressed = false;
        glm::vec2 drag{0.0f};
    };
    // A touch and the force the law gives it.
    struct Command {
        Touch touch;
        glm::vec3 force{0.0f};
    };

    glm::vec2 ClampDrag(glm::vec2 drag) const;
    static bool TurnsForward(float dragX);

    // The force of a press held for `dt` seconds with `drag` (within maxTouchDrag); `up` is the
    // jetpack's up axis.
    Force Push(glm::vec2 drag, glm::vec3 up, float dt) const;

    // For a force wanted over `dt`, the best drag of each kind: one that turns the main thrust
    // forward (a drag that comes out shorter than kSidewaysDrag is pushed out to it on the side of
    // `side`, right when 0) and one that keeps it on the up axis. Needs PerPixel(dt) > 0.
    struct Choices {
        Command forward, hover;
    };
    Choices Choose(glm::vec3 wanted, glm::vec3 up, float dt, float side) const;
    // Of those and no press at all, the touch whose force comes closest to `wanted`.
    Command Closest(glm::vec3 wanted, glm::vec3 up, float dt, float side) const;
    // Newtons per pixel of drag over `dt`.
    float PerPixel(float dt) const { return thrust * dt; }
};

}  // namespace game
