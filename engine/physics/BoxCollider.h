#pragma once
#include "engine/physics/Collider.h"

#include <cmath>

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    ColliderShape Shape(glm::vec3 scale) const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Box;
        s.halfExtents = glm::abs(size * scale) * 0.5f;
        return s;
    }
};

}  // namespace engine
