#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/physics/ForceMode.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

namespace engine {

class PhysicsWorld;
struct BodyRecord;

// A simulated body. Its colliders are the Collider components on its object and on children
// that have no Rigidbody of their own. Fields may be changed at any time; the simulation picks
// them up at the next physics step. Moving the object's transform by code teleports the body.
class Rigidbody : public Component {
public:
    // Its designer fields, declared in Rigidbody.cpp.
    static void DeclareFields(content::ComponentFields<Rigidbody> fields);

    float mass = 1.0f;
    float drag = 0.0f;          // linear: each step the velocity loses drag * step of itself
    float angularDrag = 0.05f;  // the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;  // moved only by code (transform or MovePosition); forces do nothing

    ~Rigidbody() override;

    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 v);
    glm::vec3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(glm::vec3 w);

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    // A push away from `center` (lowered by `upwardsModifier` for the direction, so explosions
    // also lift) whose strength falls off linearly to nothing at `radius`; a radius of 0 means no
    // fall-off. A body sitting exactly on the centre is pushed straight up.
    void AddExplosionForce(float explosionForce, glm::vec3 center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    // The sum of Force and Acceleration pushes that code added for the current physics step
    // (gravity, contacts and joints excluded). While a step's notices are delivered this is the
    // sum that step used.
    glm::vec3 GetAccumulatedForce() const;

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 worldCenterOfMass() const;
    // Kinematic bodies travel to the target over the next step, pushing what they meet;
    // dynamic bodies are placed there.
    void MovePosition(glm::vec3 position);
    void MoveRotation(glm::quat rotation);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void ApplyVelocityChange(glm::vec3 dv);
    float SimulatedMass() const;

    PhysicsWorld* physics_ = nullptr;
    BodyRecord* record_ = nullptr;
    uint64_t physicsId_ = 0;
    // Velocity while no simulated body exists (before the first step, or while inactive).
    glm::vec3 velocity_{0.0f}, angularVelocity_{0.0f};
    glm::vec3 pendingForce_{0.0f};
    glm::vec3 lastStepForce_{0.0f};
    std::optional<glm::vec3> movePosition_;
    std::optional<glm::quat> moveRotation_;
};

}  // namespace engine
