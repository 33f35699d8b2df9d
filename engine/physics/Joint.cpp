/*
 * Connects joint components to the physics world and turns their settings into a six-axis layout.
 * Enabling a joint registers it; disabling or destroying it unregisters it if physics_ is set.
 * Force, torque and gap are read through record_ and come back as zero without one.
 */
#include "engine/physics/Joint.h"

#include "engine/content/ComponentFields.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsImpl.h"

#include <glm/gtc/constants.hpp>

namespace engine {

Joint::~Joint() {
    if (physics_) physics_->Unregister(*this);
}

void Joint::OnEnable() { world().System<PhysicsWorld>().Register(*this); }

void Joint::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

glm::vec3 Joint::currentForce() const { return record_ ? record_->force : glm::vec3(0.0f); }
glm::vec3 Joint::currentTorque() const { return record_ ? record_->torque : glm::vec3(0.0f); }
bool Joint::isLinked() const { return record_ && record_->constraint; }

// The isLinked() test covers both a null record_ and a null constraint, so the dereference below
// it must stay after it. Each frame offset is relative to its body's centre of mass, so the
// products put both anchors in world space.
float Joint::currentGap() const {
    if (!isLinked()) return 0.0f;
    const DriveConstraint& c = *record_->constraint;
    btTransform a = c.getRigidBodyA().getCenterOfMassTransform() * c.getFrameOffsetA();
    btTransform b = c.getRigidBodyB().getCenterOfMassTransform() * c.getFrameOffsetB();
    return (b.getOrigin() - a.getOrigin()).length();
}

namespace {

void SetAxis(JointLayout& l, int i, ConfigurableJointMotion m, float low, float high) {
    // Bounds are kept only for a Limited axis and zeroed otherwise, so layouts differing just in
    // an unused limit compare equal.
    l.motion[static_cast<size_t>(i)] = m;
    bool limited = m == ConfigurableJointMotion::Limited;
    l.low[static_cast<size_t>(i)] = limited ? low : 0.0f;
    l.high[static_cast<size_t>(i)] = limited ? high : 0.0f;
}

}  // namespace

JointLayout ConfigurableJoint::Layout() const {
    JointLayout l;
    l.axis = axis;
    l.secondaryAxis = secondaryAxis;
    float d = linearLimit.limit;
    SetAxis(l, 0, xMotion, -d, d);
    SetAxis(l, 1, yMotion, -d, d);
    SetAxis(l, 2, zMotion, -d, d);
    SetAxis(l, 3, angularXMotion, glm::radians(lowAngularXLimit.limit), glm::radians(highAngularXLimit.limit));
    // One limit serves both directions: 90 degrees becomes about -1.571 to 1.571 radians, while
    // angular X takes separate low and high limits.
    float y = glm::radians(angularYLimit.limit), z = glm::radians(angularZLimit.limit);
    SetAxis(l, 4, angularYMotion, -y, y);
    SetAxis(l, 5, angularZMotion, -z, z);
    return l;
}

bool ConfigurableJoint::Drives(JointDrive& x, JointDrive& yz) const {
    x = angularXDrive;
    yz = angularYZDrive;
    return true;
}

JointLayout FixedJoint::Layout() const {
    JointLayout l;
    // Locked axes need no bounds, so low and high keep their zero defaults.
    l.motion.fill(ConfigurableJointMotion::Locked);
    return l;
}

void FixedJoint::DeclareFields(content::ComponentFields<FixedJoint> fields) {
    fields.Field("connectedBody", &FixedJoint::connectedBody)
        .Field("breakForce", &FixedJoint::breakForce)
        .Field("breakTorque", &FixedJoint::breakTorque);
}

}  // namespace engine
