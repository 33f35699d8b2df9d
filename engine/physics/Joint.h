#pragma once
#include "engine/physics/JointDrive.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
#include <glm/glm.hpp>
#include <limits>

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct JointRecord;

enum class ConfigurableJointMotion { Locked, Limited, Free };
enum class JointProjectionMode { None, PositionAndRotation };

// How a joint constrains its six axes (linear X, Y, Z, then angular X, Y, Z of the joint frame).
// Limits are metres for linear axes and radians for angular ones.
struct JointLayout {
    std::array<ConfigurableJointMotion, 6> motion{};
    std::array<float, 6> low{}, high{};
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    glm::vec3 secondaryAxis{0.0f, 1.0f, 0.0f};
    bool operator==(const JointLayout&) const = default;
};

// Ties the Rigidbody on this object to `connectedBody` (or to its place in the world when that is
// null or has been destroyed). Fields may be changed at any time: thresholds and drives are read
// at every physics step, the rest re-links the joint at the next step.
//
// After each step the force and torque the joint transmitted are judged against breakForce and
// breakTorque; a joint that exceeds either (or whose threshold is 0) breaks: OnJointBreak reaches
// the components on its object, and then the joint component is destroyed.
class Joint : public Component {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    Ref<Rigidbody> connectedBody;
    glm::vec3 anchor{0.0f};           // on this object, local space
    glm::vec3 connectedAnchor{0.0f};  // on the connected body's object (or in the world), local space
    // Places connectedAnchor where the anchor is when the joint links, so it starts without a gap.
    bool autoConfigureConnectedAnchor = true;
    float breakForce = kInfinity;   // newtons
    float breakTorque = kInfinity;  // newton-metres, about the anchor
    bool enableCollision = false;   // whether the two joined bodies collide with each other

    // After the solver, a body whose joint has drifted further than these is put back in place,
    // working outwards from the root of its chain, and the chain's velocities are made consistent
    // with its joints (impulses at the anchors, which count towards the break force). Linear
    // projection applies to locked linear axes; angular projection when all angular axes are locked.
    JointProjectionMode projectionMode = JointProjectionMode::None;
    float projectionDistance = 0.1f;  // metres
    float projectionAngle = 180.0f;   // degrees

    ~Joint() override;

    // What the joint transmitted in the last step (on this object's body; torque about the anchor).
    glm::vec3 currentForce() const;
    glm::vec3 currentTorque() const;
    // Distance between the anchor and the connected anchor now, in metres; 0 while not simulated.
    float currentGap() const;
    // Whether the joint takes part in the simulation (it has a body and has been linked).
    bool isLinked() const;

    virtual JointLayout Layout() const = 0;
    // Drives of angular X and of angular Y and Z; none by default.
    virtual bool Drives(JointDrive& /*angularX*/, JointDrive& /*angularYZ*/) const { return false; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    JointRecord* record_ = nullptr;
    uint64_t physicsId_ = 0;
};

}  // namespace engine
