#pragma once
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace engine {

// Bullet's six-axis joint plus angular drives that Bullet's own springs cannot give: a spring and
// damper per angular axis that is solved implicitly (stable at any stiffness, never softened
// behind our back) and whose torque is capped by a maximum force. Each drive is one extra
// solver row, so the joint's reaction feedback includes the drive torque.
class DriveConstraint : public btGeneric6DofSpring2Constraint {
public:
    DriveConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameInA, const btTransform& frameInB)
        : btGeneric6DofSpring2Constraint(a, b, frameInA, frameInB, RO_XYZ) {}

    // Angular axis 0..2 of the joint frame; a drive with no spring and no damper is off.
    void SetDrive(int axis, btScalar spring, btScalar damper, btScalar maximumForce);

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;

private:
    struct Drive {
        btScalar spring = 0, damper = 0, maximumForce = 0;
        bool on() const { return spring > 0 || damper > 0; }
    };
    Drive drives_[3];
    int baseRows_ = 0;
};

}  // namespace engine
