#include "engine/physics/DriveConstraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine {

void DriveConstraint::SetDrive(int axis, btScalar spring, btScalar damper, btScalar maximumForce) {
    Drive& d = drives_[axis];
    d.spring = spring > 0 ? spring : 0;
    d.damper = damper > 0 ? damper : 0;
    d.maximumForce = maximumForce > 0 ? maximumForce : 0;
}

void DriveConstraint::getInfo1(btConstraintInfo1* info) {
    btGeneric6DofSpring2Constraint::getInfo1(info);
    baseRows_ = info->m_numConstraintRows;
    for (const Drive& d : drives_)
        if (d.on()) ++info->m_numConstraintRows;
}

// Each drive row is the implicit (backward Euler) spring-damper on the axis angle theta:
// the impulse p over step h satisfies p = h * (k * theta' + d * omega') with theta' and omega'
// the angle and rate at the end of the step. In the solver's terms that is a velocity target of
// k * theta / (h * k + d) with a compliance of 1 / (h * (h * k + d)) per unit impulse; Bullet
// wants the compliance divided by the row's effective inverse mass. The impulse is then clamped
// to the maximum force times the step.
void DriveConstraint::getInfo2(btConstraintInfo2* info) {
    btGeneric6DofSpring2Constraint::getInfo2(info);
    const btScalar h = btScalar(1) / info->fps;
    int row = baseRows_;
    for (int i = 0; i < 3; ++i) {
        const Drive& d = drives_[i];
        if (!d.on()) continue;
        const int s = row * info->rowskip;
        ++row;
        const btVector3 ax = getAxis(i);
        for (int c = 0; c < 3; ++c) {
            info->m_J1angularAxis[s + c] = ax[c];
            info->m_J2angularAxis[s + c] = -ax[c];
        }
        const btScalar inverseMass = (getRigidBodyA().getInvInertiaTensorWorld() * ax).dot(ax) +
                                     (getRigidBodyB().getInvInertiaTensorWorld() * ax).dot(ax);
        const btScalar stiffness = h * d.spring + d.damper;
        if (inverseMass <= SIMD_EPSILON) {
            info->m_constraintError[s] = 0;
            info->m_lowerLimit[s] = 0;
            info->m_upperLimit[s] = 0;
            continue;
        }
        info->m_constraintError[s] = d.spring * getAngle(i) / stiffness;
        info->cfm[s] = btScalar(1) / (h * stiffness * inverseMass);
        info->m_lowerLimit[s] = -d.maximumForce * h;
        info->m_upperLimit[s] = d.maximumForce * h;
    }
}

}  // namespace engine
