#include "engine/physics/DriveConstraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

namespace engine {

void DriveConstraint::SetDrive(int axis, btScalar spring, btScalar damper, btScalar maximumForce) {
    Drive& d = drives_[axis];
    d.spring = spring > 0 ? spring : 0;
    d.damper = damper > 0 ? damper : 0;
    d.maximumForce = maximumForce > 0 ? maximumForce : 0;
}

// Per axis, the backward-Euler spring-damper on the component e of B's rotation relative to A's
// (a rotation vector in A's joint frame, so large turns come back the short way): the impulse p
// on A satisfies p = h * (k * e' - d * w') with e' = e - h * w' and w' = w + p * m, w the rate of
// A against B along the axis and m the pair's inverse inertia along it. Solved for p:
//     p = (k * e - (h * k + d) * w) * h / (1 + h * (h * k + d) * m)
// which brings the pair at most to rest relative to the spring, whatever k and d are.
btVector3 DriveConstraint::ApplyDrives(btScalar h) {
    btRigidBody& a = getRigidBodyA();
    btRigidBody& b = getRigidBodyB();
    const btTransform frameA = a.getCenterOfMassTransform() * getFrameOffsetA();
    const btTransform frameB = b.getCenterOfMassTransform() * getFrameOffsetB();
    btQuaternion relative = frameA.getRotation().inverse() * frameB.getRotation();
    if (relative.getW() < 0) relative = -relative;
    btVector3 v(relative.getX(), relative.getY(), relative.getZ());
    btScalar s = v.length();
    btVector3 error = s > btScalar(1e-9) ? v * (btScalar(2) * btAtan2(s, relative.getW()) / s) : v * btScalar(2);

    btVector3 torque(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        const Drive& d = drives_[i];
        if (!d.on()) continue;
        const btVector3 ax = frameA.getBasis().getColumn(i);
        const btScalar m = (a.getInvInertiaTensorWorld() * ax).dot(ax) + (b.getInvInertiaTensorWorld() * ax).dot(ax);
        if (m <= SIMD_EPSILON) continue;
        const btScalar w = (a.getAngularVelocity() - b.getAngularVelocity()).dot(ax);
        const btScalar stiffness = h * d.spring + d.damper;
        btScalar p = (d.spring * error[i] - stiffness * w) * h / (1 + h * stiffness * m);
        const btScalar cap = d.maximumForce * h;
        p = std::clamp(p, -cap, cap);
        const btVector3 impulse = ax * p;
        if (a.getInvMass() > 0) a.applyTorqueImpulse(impulse);
        if (b.getInvMass() > 0) b.applyTorqueImpulse(-impulse);
        torque += impulse / h;
    }
    return torque;
}

}  // namespace engine
