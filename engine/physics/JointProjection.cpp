// The two projections that keep a chain of stiff joints together where Bullet's iterative solver
// lets it stretch. Our physics world runs both on its joints; bench_physics runs them on a world
// of raw Bullet built the same way, to time the same work.
#include "engine/physics/JointProjection.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace engine {

namespace {

bool Locked(const JointLayout& l, int i) { return l.motion[static_cast<size_t>(i)] == ConfigurableJointMotion::Locked; }

btMatrix3x3 Skew(const btVector3& r) { return btMatrix3x3(0, -r.z(), r.y(), r.z(), 0, -r.x(), -r.y(), r.x(), 0); }

// Velocity change at point a of a body per unit impulse at point b.
btMatrix3x3 Response(const btRigidBody& body, const btVector3& a, const btVector3& b) {
    btScalar m = body.getInvMass();
    if (m == 0) return btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
    const btVector3& c = body.getCenterOfMassPosition();
    btMatrix3x3 k = Skew(a - c) * body.getInvInertiaTensorWorld() * Skew(b - c);
    return btMatrix3x3(m, 0, 0, 0, m, 0, 0, 0, m) - k;
}

btMatrix3x3 Scaled(const btMatrix3x3& m, btScalar s) { return btMatrix3x3(m[0] * s, m[1] * s, m[2] * s); }

btMatrix3x3 SafeInverse(const btMatrix3x3& m) {
    if (btFabs(m.determinant()) < SIMD_EPSILON) return btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
    return m.inverse();
}

}  // namespace

void ProjectJointPosition(DriveConstraint& c, bool moveOwn, const JointLayout& layout, float distance,
                          float angleDegrees) {
    btRigidBody& farBody = moveOwn ? c.getRigidBodyA() : c.getRigidBodyB();
    btRigidBody& nearBody = moveOwn ? c.getRigidBodyB() : c.getRigidBodyA();
    const btTransform& farFrame = moveOwn ? c.getFrameOffsetA() : c.getFrameOffsetB();
    const btTransform& nearFrame = moveOwn ? c.getFrameOffsetB() : c.getFrameOffsetA();
    btTransform farCom = farBody.getCenterOfMassTransform();
    btTransform nearJoint = nearBody.getCenterOfMassTransform() * nearFrame;
    btTransform farJoint = farCom * farFrame;
    bool moved = false, turned = false;

    bool angularLocked = Locked(layout, 3) && Locked(layout, 4) && Locked(layout, 5);
    if (angularLocked) {
        btQuaternion error = nearJoint.getRotation().inverse() * farJoint.getRotation();
        float angle = 2.0f * std::acos(std::min(1.0f, std::abs(error.getW())));
        if (angle > glm::radians(angleDegrees)) {
            btQuaternion r = nearJoint.getRotation() * farFrame.getRotation().inverse();
            farCom = btTransform(r, farJoint.getOrigin() - btMatrix3x3(r) * farFrame.getOrigin());
            farJoint = farCom * farFrame;
            turned = moved = true;
        }
    }
    // The drift along the locked linear axes of the joint frame.
    btVector3 drift = farJoint.getOrigin() - nearJoint.getOrigin();
    btVector3 lockedDrift(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        btVector3 axis = nearJoint.getBasis().getColumn(i);
        if (Locked(layout, i)) lockedDrift += axis * drift.dot(axis);
    }
    if (lockedDrift.length() > distance) {
        farCom.setOrigin(farCom.getOrigin() - lockedDrift);
        moved = true;
    }
    if (!moved) return;

    farBody.setCenterOfMassTransform(farCom);
    if (turned) farBody.setAngularVelocity(nearBody.getAngularVelocity());
}

std::vector<btVector3> ProjectChainVelocities(const std::vector<ChainJoint>& chain) {
    const size_t n = chain.size();
    struct Row {
        btRigidBody* before;          // the body shared with the previous link
        btRigidBody* after;           // the body shared with the next link
        btVector3 atBefore, atAfter;  // the joint's anchor on each of them
        bool active;
    };
    std::vector<Row> rows(n);
    for (size_t i = 0; i < n; ++i) {
        DriveConstraint& c = *chain[i].constraint;
        btRigidBody& own = c.getRigidBodyA();
        btRigidBody& other = c.getRigidBodyB();
        btVector3 onOwn = (own.getCenterOfMassTransform() * c.getFrameOffsetA()).getOrigin();
        btVector3 onOther = (other.getCenterOfMassTransform() * c.getFrameOffsetB()).getOrigin();
        rows[i].after = chain[i].ownIsNext ? &own : &other;
        rows[i].before = chain[i].ownIsNext ? &other : &own;
        rows[i].atAfter = chain[i].ownIsNext ? onOwn : onOther;
        rows[i].atBefore = chain[i].ownIsNext ? onOther : onOwn;
        rows[i].active = chain[i].anchorsMeet;
    }
    // Forward elimination: diag_i = A_ii - A_i,i-1 * upper_i-1, where upper_i = diag_i^-1 * A_i,i+1.
    std::vector<btMatrix3x3> upper(n);
    std::vector<btVector3> rhs(n);
    btMatrix3x3 zero(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < n; ++i) {
        const Row& r = rows[i];
        if (!r.active) {
            upper[i] = zero;
            rhs[i] = btVector3(0, 0, 0);
            continue;
        }
        btVector3 slip = r.after->getVelocityInLocalPoint(r.atAfter - r.after->getCenterOfMassPosition()) -
                         r.before->getVelocityInLocalPoint(r.atBefore - r.before->getCenterOfMassPosition());
        btMatrix3x3 diag = Response(*r.after, r.atAfter, r.atAfter) + Response(*r.before, r.atBefore, r.atBefore);
        btVector3 b = -slip;
        if (i > 0 && rows[i - 1].active) {
            btMatrix3x3 lower = Scaled(Response(*r.before, r.atBefore, rows[i - 1].atAfter), -1);
            diag = diag - lower * upper[i - 1];
            b -= lower * rhs[i - 1];
        }
        btMatrix3x3 inverse = SafeInverse(diag);
        upper[i] = i + 1 < n && rows[i + 1].active
                       ? inverse * Scaled(Response(*r.after, r.atAfter, rows[i + 1].atBefore), -1)
                       : zero;
        rhs[i] = inverse * b;
    }
    std::vector<btVector3> impulse(n), onOwn(n, btVector3(0, 0, 0));
    for (size_t k = n; k-- > 0;) {
        impulse[k] = rhs[k];
        if (k + 1 < n) impulse[k] -= upper[k] * impulse[k + 1];
    }
    for (size_t i = 0; i < n; ++i) {
        const Row& r = rows[i];
        if (!r.active) continue;
        r.after->applyImpulse(impulse[i], r.atAfter - r.after->getCenterOfMassPosition());
        r.before->applyImpulse(-impulse[i], r.atBefore - r.before->getCenterOfMassPosition());
        onOwn[i] = chain[i].ownIsNext ? impulse[i] : -impulse[i];
    }
    return onOwn;
}

}  // namespace engine
