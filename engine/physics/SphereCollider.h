/*
 * Makes a sphere shape that stays round when the object is scaled unevenly.
 */
#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/physics/Collider.h"

#include <algorithm>

namespace engine {

class SphereCollider : public Collider {
public:
    // Its designer fields, declared in Collider.cpp.
    static void DeclareFields(content::ComponentFields<SphereCollider> fields);

    float radius = 0.5f;

    ColliderShape Shape(glm::vec3 scale) const override {
        glm::vec3 a = glm::abs(scale);
        ColliderShape s;
        s.kind = ColliderShape::Kind::Sphere;
        // Signs are dropped and the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
        s.radius = std::abs(radius) * std::max({a.x, a.y, a.z});
        return s;
    }
};

}  // namespace engine
