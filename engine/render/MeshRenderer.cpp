#include "engine/render/MeshRenderer.h"

#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::vec3 MeshRenderer::unitScale() const {
    switch (shape) {
    case PrimitiveShape::Sphere:
        return glm::vec3(size.x);
    case PrimitiveShape::Capsule:
    case PrimitiveShape::Cylinder:
        return glm::vec3(size.x, size.y, size.x);
    case PrimitiveShape::Plane:
        return glm::vec3(size.x, 1.0f, size.z);
    case PrimitiveShape::Box:
        break;
    }
    return size;
}

glm::mat4 MeshRenderer::modelMatrix() const { return glm::scale(transform().localToWorldMatrix(), unitScale()); }

}  // namespace engine
