/*
 * Derives the view matrix from the transform and the projection from the lens fields, and picks
 * the main camera from the world's list.
 */
#include "engine/render/Camera.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace engine {

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    glm::mat4 cameraToWorld(glm::vec4(t.right(), 0.0f), glm::vec4(t.up(), 0.0f), glm::vec4(-t.forward(), 0.0f),
                            glm::vec4(t.position(), 1.0f));
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // An aspect of zero or less becomes 1, since the projection divides by it.
    return glm::perspective(glm::radians(fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearClipPlane, farClipPlane);
}

Camera* Camera::main(const World& world) {
    Camera* first = nullptr;
    for (Camera* c : world.FindObjectsOfType<Camera>()) {
        // A tagged camera wins even when untagged ones come before it.
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace engine
