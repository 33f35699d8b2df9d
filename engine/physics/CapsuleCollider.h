#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/physics/Collider.h"

#include <algorithm>

namespace engine {

// A capsule along one local axis; height runs end to end, caps included.
class CapsuleCollider : public Collider {
public:
    // Its designer fields, declared in Collider.cpp.
    static void DeclareFields(content::ComponentFields<CapsuleCollider> fields);

    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = X, 1 = Y, 2 = Z

    ColliderShape Shape(glm::vec3 scale) const override {
        glm::vec3 a = glm::abs(scale);
        int axis = std::clamp(direction, 0, 2);
        ColliderShape s;
        s.kind = ColliderShape::Kind::Capsule;
        s.direction = axis;
        s.radius = std::abs(radius) * std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
        s.height = std::max(std::abs(height) * a[axis], 2.0f * s.radius);
        return s;
    }
};

}  // namespace engine
