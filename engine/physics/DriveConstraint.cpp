#include "engine/physics/DriveConstraint.h"

#include "engine/physics/Lanes.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

namespace engine {

using namespace lanes;

namespace {

// Lane i: (I * ax).dot(ax), ax being column i of the basis.
LANES_INLINE Lanes InertiaAbout(const btMatrix3x3& inertia, const Matrix& basis) {
    const Matrix turned = Product(Load(inertia), basis);  // column i: I * ax
    return turned.row[0] * basis.row[0] + turned.row[1] * basis.row[1] + turned.row[2] * basis.row[2];
}

// Only the three components: the spare fourth is left as it was.
void SetAngularVelocity(btRigidBody& body, Lanes w) {
    btVector3 v = body.getAngularVelocity();
    StoreInto(v, w);
    body.setAngularVelocity(v);
}

}  // namespace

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
    // Only the joint frames' orientations matter here: their bases, as btTransform's product has them.
    const Matrix basisA = Product(Load(a.getCenterOfMassTransform().getBasis()), Load(getFrameOffsetA().getBasis()));
    const Matrix basisB = Product(Load(b.getCenterOfMassTransform().getBasis()), Load(getFrameOffsetB().getBasis()));
    btQuaternion relative = Rotation(basisA).inverse() * Rotation(basisB);
    if (relative.getW() < 0) relative = -relative;
    btVector3 v(relative.getX(), relative.getY(), relative.getZ());
    btScalar s = v.length();
    btVector3 error = s > btScalar(1e-9) ? v * (btScalar(2) * btAtan2(s, relative.getW()) / s) : v * btScalar(2);

    // The pair's inverse inertia about each axis of A's joint frame, the three at once.
    const Lanes about = InertiaAbout(a.getInvInertiaTensorWorld(), basisA) + InertiaAbout(b.getInvInertiaTensorWorld(), basisA);
    // The axes one by one, each against the angular velocities the axes before it left, which stay
    // in lanes until the last: applyTorqueImpulse's arithmetic, with the inertias by columns.
    const Matrix axes = Transposed(basisA);
    const Matrix inertiaA = Transposed(Load(a.getInvInertiaTensorWorld()));
    const Matrix inertiaB = Transposed(Load(b.getInvInertiaTensorWorld()));
    const Lanes factorA = Load(a.getAngularFactor()), factorB = Load(b.getAngularFactor());
    const bool turnA = a.getInvMass() > 0, turnB = b.getInvMass() > 0;
    const Lanes perStep = Splat(btScalar(1.0) / h);  // as btVector3's division
    Lanes wa = Load(a.getAngularVelocity()), wb = Load(b.getAngularVelocity());
    Lanes torque{0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const Drive& d = drives_[i];
        if (!d.on()) continue;
        const btScalar m = about[i];
        if (m <= SIMD_EPSILON) continue;
        const Lanes ax = axes.row[i];
        const btScalar w = Dot(wa - wb, ax);
        const btScalar stiffness = h * d.spring + d.damper;
        btScalar p = (d.spring * error[i] - stiffness * w) * h / (1 + h * stiffness * m);
        const btScalar cap = d.maximumForce * h;
        p = std::clamp(p, -cap, cap);
        const Lanes impulse = ax * Splat(p);
        if (turnA) wa += ApplyColumns(inertiaA, impulse) * factorA;
        if (turnB) wb += ApplyColumns(inertiaB, -impulse) * factorB;
        torque += impulse * perStep;
    }
    if (turnA) SetAngularVelocity(a, wa);
    if (turnB) SetAngularVelocity(b, wb);
    return Store(torque);
}

}  // namespace engine
