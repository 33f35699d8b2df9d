#pragma once
#include "engine/scene/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine {

// A perspective view from this object's transform, looking along its forward axis (+Z).
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // World to OpenGL view space (x right, y up, looking down -z). The scene's axes are
    // left-handed (+X right, +Y up, +Z into the screen), so this is a mirror: front faces that
    // wind counter-clockwise in the scene wind clockwise on screen.
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;

    // The camera the game is seen through: the first active one tagged "MainCamera", else the
    // first active camera; null when there is none.
    static Camera* main(const World& world);
};

}  // namespace engine
