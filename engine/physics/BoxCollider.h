/*
 * A box-shaped collision volume whose size holds full edge lengths before scaling.
 */
#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/physics/Collider.h"

#include <cmath>

namespace engine {

class BoxCollider : public Collider {
public:
    // Its designer fields, declared in Collider.cpp.
    static void DeclareFields(content::ComponentFields<BoxCollider> fields);

    glm::vec3 size{1.0f};

    ColliderShape Shape(glm::vec3 scale) const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Box;
        // The absolute value keeps mirrored scales positive: size (2, 1, 1) at scale (-3, 1, 1)
        // gives (3, 0.5, 0.5).
        s.halfExtents = glm::abs(size * scale) * 0.5f;
        return s;
    }
};

}  // namespace engine
