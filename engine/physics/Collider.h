#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderRecord;

// The shape a collider asks for, in world units (the object's scale already applied).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule
    float height = 2.0f;          // capsule, end to end
    int direction = 1;            // capsule axis: 0 = X, 1 = Y, 2 = Z
    bool operator==(const ColliderShape&) const = default;
};

// A collision volume. It belongs to the nearest Rigidbody on its object or a parent; without one
// it is static (the ground, walls, pickups moved by code). A trigger reports overlaps and never
// pushes. Fields may be changed at any time and take effect at the next physics step.
class Collider : public Component {
public:
    // Its designer fields, declared in Collider.cpp.
    static void DeclareFields(content::ComponentFields<Collider> fields);

    bool isTrigger = false;
    glm::vec3 center{0.0f};  // in the object's local space
    // Sliding resistance, multiplied with the other side's (Bullet's default of 0.5). A body takes
    // the friction of its first solid collider.
    float friction = 0.5f;

    ~Collider() override;

    // The body this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;

    // The shape for the given world scale of the object.
    virtual ColliderShape Shape(glm::vec3 scale) const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    ColliderRecord* record_ = nullptr;
    uint64_t physicsId_ = 0;
};

}  // namespace engine
