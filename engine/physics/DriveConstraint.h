#pragma once
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace engine {

// Bullet's six-axis joint plus the angular drives Bullet's own springs cannot give: per angular
// axis a spring and damper that is implicit in the two bodies' motion (stable at any stiffness,
// never softened behind our back) and whose torque is capped by a maximum force.
//
// The drive is not a solver row: Bullet's joint rows only converge while their softness stays
// below the row's own effective mass, which soft drives exceed. It is applied as an angular impulse
// pair right before the step instead.
class DriveConstraint : public btGeneric6DofSpring2Constraint {
public:
    DriveConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameInA, const btTransform& frameInB)
        : btGeneric6DofSpring2Constraint(a, b, frameInA, frameInB, RO_XYZ) {}

    // Angular axis 0..2 of the joint frame; a drive with no spring and no damper is off.
    void SetDrive(int axis, btScalar spring, btScalar damper, btScalar maximumForce);
    bool hasDrives() const { return drives_[0].on() || drives_[1].on() || drives_[2].on(); }

    // Applies this step's drive impulses to both bodies and returns the torque it puts on body A.
    btVector3 ApplyDrives(btScalar step);

private:
    struct Drive {
        btScalar spring = 0, damper = 0, maximumForce = 0;
        bool on() const { return spring > 0 || damper > 0; }
    };
    Drive drives_[3];
};

}  // namespace engine
