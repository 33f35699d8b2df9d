// The two projections that keep a chain of stiff joints together where Bullet's iterative solver
// lets it stretch. Our physics world runs both on its joints; bench_physics runs them on a world
// of raw Bullet built the same way, to time the same work.
//
// Both run every step on every projecting joint, so they work out only what they use, the velocity
// projection's products with cross-product matrices leave out those matrices' zeros, and its 3x3
// arithmetic runs on four lanes at once. The results are the bits of the plain btMatrix3x3
// arithmetic (see Lanes.h, SkewTimes and Response): the simulation must not move when this code
// gets faster.
#include "engine/physics/JointProjection.h"

#include "engine/physics/Lanes.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>

namespace engine {

namespace {

using namespace lanes;

const Matrix kZero{};

// [r]x * I, where [r]x = ((0, -z, y), (z, 0, -x), (-y, x, 0)) is the cross-product matrix of r.
// Each entry is the dense row-by-column sum with the term of the zero on [r]x's diagonal left out:
// that term is a signed zero, so the entry keeps its value, and only the sign of an entry that
// comes out zero can differ, which Response does not pass on.
LANES_INLINE Matrix SkewTimes(Lanes r, const Matrix& inertia) {
    const btScalar x = r[0], y = r[1], z = r[2];
    const Lanes i0 = inertia.row[0], i1 = inertia.row[1], i2 = inertia.row[2];
    return {{i1 * Splat(-z) + i2 * Splat(y), i0 * Splat(z) + i2 * Splat(-x), i0 * Splat(-y) + i1 * Splat(x)}};
}

// Velocity change at one point of a body of inverse mass m per unit impulse at point q, both
// relative to its centre of mass: m - [a]x * I * [q]x, from turn = [a]x * I (SkewTimes). The
// product with [q]x leaves out the term of its diagonal zero as SkewTimes does. Where the product
// comes out zero, whatever its sign, m - 0 and 0 - 0 are what the dense product gives: the
// difference never gets out.
LANES_INLINE Matrix Response(btScalar m, const Matrix& turn, Lanes q) {
    if (m == 0) return kZero;
    // Column j of [q]x without its zero, against the entries of a row of turn that meet it:
    // (z, -z, y) and (-y, x, -x).
    const Lanes first = Negate<0, 1, 0>(Swizzle<2, 2, 1>(q)), second = Negate<1, 0, 1>(Swizzle<1, 0, 0>(q));
    const Lanes unit[3] = {{m, 0, 0, 0}, {0, m, 0, 0}, {0, 0, m, 0}};
    auto row = [&](int i) {
        const Lanes t = turn.row[i];
        return unit[i] - (Swizzle<1, 0, 0>(t) * first + Swizzle<2, 2, 1>(t) * second);
    };
    return {{row(0), row(1), row(2)}};
}

// The inverse by columns, or zero where the matrix is (nearly) singular: btMatrix3x3's cofactors,
// determinant (the one determinant() gives) and inverse, a column being the cross product of two
// rows.
LANES_INLINE Matrix SafeInverseColumns(const Matrix& m) {
    const Lanes co = Cross(m.row[1], m.row[2]);
    const btScalar det = Dot(m.row[0], co);
    if (btFabs(det) < SIMD_EPSILON) return kZero;
    const Lanes s = Splat(btScalar(1.0) / det);
    return {{co * s, Cross(m.row[2], m.row[0]) * s, Cross(m.row[0], m.row[1]) * s}};
}

// inverse * b, with the inverse by columns: entry i is the dot product of the inverse's row i and b.
LANES_INLINE Matrix InverseTimes(const Matrix& columns, const Matrix& b) {
    auto row = [&](int i) {
        return b.row[0] * Splat(columns.row[0][i]) + b.row[1] * Splat(columns.row[1][i]) +
               b.row[2] * Splat(columns.row[2][i]);
    };
    return {{row(0), row(1), row(2)}};
}

// A joint frame's origin relative to the centre of mass of its body: btTransform's product, less the
// body's origin.
LANES_INLINE Lanes Anchor(const btRigidBody& body, const btTransform& frame) {
    const btTransform& at = body.getCenterOfMassTransform();
    const Lanes origin = Load(at.getOrigin());
    return Apply(Load(at.getBasis()), Load(frame.getOrigin())) + origin - origin;
}

// A body's velocity at a point relative to its centre of mass: btRigidBody::getVelocityInLocalPoint.
LANES_INLINE Lanes VelocityAt(const btRigidBody& body, Lanes at) {
    return Load(body.getLinearVelocity()) + Cross(Load(body.getAngularVelocity()), at);
}

// A body's velocities in lanes while impulses go on it, taken from the body once and put back once:
// each impulse is btRigidBody::applyImpulse's arithmetic, one after the other as applyImpulse
// would add them.
struct Pushed {
    btRigidBody* body = nullptr;
    Lanes linear, angular;
};

LANES_INLINE Pushed Take(btRigidBody& body) {
    return {&body, Load(body.getLinearVelocity()), Load(body.getAngularVelocity())};
}

LANES_INLINE void Push(Pushed& p, Lanes impulse, Lanes at) {
    const btRigidBody& body = *p.body;
    if (body.getInvMass() == 0) return;
    const Lanes linear = impulse * Load(body.getLinearFactor());
    p.linear += linear * Splat(body.getInvMass());
    p.angular += Apply(Load(body.getInvInertiaTensorWorld()), Cross(at, linear)) * Load(body.getAngularFactor());
}

// Only the three components: the spare fourth of each velocity stays as it was.
LANES_INLINE void Put(const Pushed& p) {
    btRigidBody& body = *p.body;
    if (body.getInvMass() == 0) return;
    btVector3 velocity = body.getLinearVelocity();
    StoreInto(velocity, p.linear);
    body.setLinearVelocity(velocity);
    btVector3 angular = body.getAngularVelocity();
    StoreInto(angular, p.angular);
    body.setAngularVelocity(angular);
}

}  // namespace

uint8_t LockedAxes(const JointLayout& layout) {
    uint8_t locked = 0;
    for (size_t i = 0; i < layout.motion.size(); ++i)
        if (layout.motion[i] == ConfigurableJointMotion::Locked) locked |= static_cast<uint8_t>(1u << i);
    return locked;
}

void ProjectJointPosition(DriveConstraint& c, bool moveOwn, uint8_t lockedAxes, float distance, float angleDegrees) {
    btRigidBody& farBody = moveOwn ? c.getRigidBodyA() : c.getRigidBodyB();
    btRigidBody& nearBody = moveOwn ? c.getRigidBodyB() : c.getRigidBodyA();
    const btTransform& farFrame = moveOwn ? c.getFrameOffsetA() : c.getFrameOffsetB();
    const btTransform& nearFrame = moveOwn ? c.getFrameOffsetB() : c.getFrameOffsetA();
    const btTransform& nearCom = nearBody.getCenterOfMassTransform();
    btTransform farCom = farBody.getCenterOfMassTransform();
    // The near joint frame as btTransform's product has it; its axes by rows.
    const Matrix nearBasis = Product(Load(nearCom.getBasis()), Load(nearFrame.getBasis()));
    const Lanes nearOrigin = Apply(Load(nearCom.getBasis()), Load(nearFrame.getOrigin())) + Load(nearCom.getOrigin());
    Lanes farOrigin;
    bool moved = false, turned = false;

    if ((lockedAxes & kAngularAxes) == kAngularAxes) {
        btQuaternion nearRotation;
        Store(nearBasis).getRotation(nearRotation);
        btTransform farJoint = farCom * farFrame;
        btQuaternion error = nearRotation.inverse() * farJoint.getRotation();
        float angle = 2.0f * std::acos(std::min(1.0f, std::abs(error.getW())));
        if (angle > glm::radians(angleDegrees)) {
            btQuaternion r = nearRotation * farFrame.getRotation().inverse();
            farCom = btTransform(r, farJoint.getOrigin() - btMatrix3x3(r) * farFrame.getOrigin());
            farJoint = farCom * farFrame;
            turned = moved = true;
        }
        farOrigin = Load(farJoint.getOrigin());
    } else {
        // Only the frame's origin: its turn is not judged.
        farOrigin = Apply(Load(farCom.getBasis()), Load(farFrame.getOrigin())) + Load(farCom.getOrigin());
    }
    // The drift along the locked linear axes of the joint frame.
    const Lanes drift = farOrigin - nearOrigin;
    const Matrix axes = Transposed(nearBasis);
    Lanes lockedDrift{0, 0, 0, 0};
    for (int i = 0; i < 3; ++i)
        if (AxisLocked(lockedAxes, i)) lockedDrift += axes.row[i] * Splat(Dot(drift, axes.row[i]));
    if (btSqrt(Dot(lockedDrift, lockedDrift)) > distance) {
        farCom.setOrigin(farCom.getOrigin() - Store(lockedDrift));
        moved = true;
    }
    if (!moved) return;

    farBody.setCenterOfMassTransform(farCom);
    if (turned) farBody.setAngularVelocity(nearBody.getAngularVelocity());
}

struct ChainProjection::Row {
    // Fixed for the chain.
    btRigidBody* before = nullptr;  // the body shared with the previous joint
    btRigidBody* after = nullptr;   // the body shared with the next joint
    const btTransform* frameBefore = nullptr;  // the joint's frame on each of them
    const btTransform* frameAfter = nullptr;
    bool active = false;  // anchors meet
    bool ownIsNext = false;
    btVector3* impulseSum = nullptr;
    // The anchor relative to each body's centre of mass, worked out on every call.
    Lanes atBefore, atAfter;
    // What the factors below were worked out from, besides those anchors: each body's inverse mass
    // and, where it is not zero, its inverse inertia (a body without mass responds with zero,
    // wherever its anchors are).
    btScalar massBefore = 0, massAfter = 0;
    Matrix inertiaBefore, inertiaAfter;
    // The elimination's factors: the coupling to the previous joint, the inverse (by columns) of
    // what is left of the joint's own block, and the factor towards the next joint.
    Matrix lower, inverse, upper;
    Lanes rhs;  // the right-hand side; the joint's impulse after the back substitution
};

namespace {

LANES_INLINE bool SameBits(Lanes a, Lanes b) { return std::memcmp(&a, &b, sizeof a) == 0; }
LANES_INLINE bool SameBits(btScalar a, btScalar b) { return std::memcmp(&a, &b, sizeof a) == 0; }
LANES_INLINE bool SameBits(const Matrix& a, const Matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One body end of a row as the factors see it: unchanged when its inverse mass is the same and,
// for a body with mass, its anchor and inverse inertia too.
LANES_INLINE bool SameEnd(const btRigidBody& body, Lanes at, btScalar mass, Lanes keptAt, const Matrix& keptInertia) {
    if (!SameBits(body.getInvMass(), mass)) return false;
    return mass == 0 || (SameBits(at, keptAt) && SameBits(Load(body.getInvInertiaTensorWorld()), keptInertia));
}

}  // namespace

ChainProjection::ChainProjection() = default;
ChainProjection::ChainProjection(ChainProjection&&) noexcept = default;
ChainProjection& ChainProjection::operator=(ChainProjection&&) noexcept = default;
ChainProjection::~ChainProjection() = default;

ChainProjection::ChainProjection(const std::vector<ChainJoint>& joints) : rows_(joints.size()) {
    for (size_t i = 0; i < joints.size(); ++i) {
        DriveConstraint& c = *joints[i].constraint;
        const bool ownIsNext = joints[i].ownIsNext;
        Row& r = rows_[i];
        r.after = ownIsNext ? &c.getRigidBodyA() : &c.getRigidBodyB();
        r.before = ownIsNext ? &c.getRigidBodyB() : &c.getRigidBodyA();
        r.frameAfter = ownIsNext ? &c.getFrameOffsetA() : &c.getFrameOffsetB();
        r.frameBefore = ownIsNext ? &c.getFrameOffsetB() : &c.getFrameOffsetA();
        r.active = joints[i].anchorsMeet;
        r.ownIsNext = ownIsNext;
        r.impulseSum = joints[i].impulseSum;
        assert(i == 0 || r.before == rows_[i - 1].after);  // each joint shares a body with the next
    }
}

// Works out every joint's anchors; returns the first joint whose ends are not as its factors had
// them (the number of joints when none moved).
size_t ChainProjection::FirstMoved() {
    const size_t n = rows_.size();
    size_t first = factored_ ? n : 0;
    for (size_t i = 0; i < n; ++i) {
        Row& r = rows_[i];
        if (!r.active) continue;
        const Lanes atAfter = Anchor(*r.after, *r.frameAfter), atBefore = Anchor(*r.before, *r.frameBefore);
        if (first == n && !(SameEnd(*r.after, atAfter, r.massAfter, r.atAfter, r.inertiaAfter) &&
                            SameEnd(*r.before, atBefore, r.massBefore, r.atBefore, r.inertiaBefore)))
            first = i;
        r.atAfter = atAfter;
        r.atBefore = atBefore;
    }
    return first;
}

// Forward elimination of the velocity-free part, from joint `from` on (the factors before it
// standing): diag_i = A_ii - A_i,i-1 * upper_i-1, where upper_i = diag_i^-1 * A_i,i+1. A joint's
// `before` body is the previous joint's `after` body, so the coupling responses of neighbours are
// taken about one body's centre of mass, at the two anchors on it.
void ChainProjection::Factor(size_t from) {
    const size_t n = rows_.size();
    for (size_t i = from; i < n; ++i) {
        Row& r = rows_[i];
        if (!r.active) {
            r.upper = kZero;
            continue;
        }
        r.massAfter = r.after->getInvMass();
        r.massBefore = r.before->getInvMass();
        Matrix turnAfter{}, turnBefore{};  // what every response at the anchors starts from
        if (r.massAfter != 0) {
            r.inertiaAfter = Load(r.after->getInvInertiaTensorWorld());
            turnAfter = SkewTimes(r.atAfter, r.inertiaAfter);
        }
        if (r.massBefore != 0) {
            r.inertiaBefore = Load(r.before->getInvInertiaTensorWorld());
            turnBefore = SkewTimes(r.atBefore, r.inertiaBefore);
        }
        Matrix diag = Sum(Response(r.massAfter, turnAfter, r.atAfter), Response(r.massBefore, turnBefore, r.atBefore));
        if (i > 0 && rows_[i - 1].active) {
            const Row& previous = rows_[i - 1];
            r.lower = Negated(Response(r.massBefore, turnBefore, previous.atAfter));
            diag = Difference(diag, Product(r.lower, previous.upper));
        }
        r.inverse = SafeInverseColumns(diag);
        r.upper = i + 1 < n && rows_[i + 1].active
                      ? InverseTimes(r.inverse, Negated(Response(r.massAfter, turnAfter, rows_[i + 1].atBefore)))
                      : kZero;
    }
    factored_ = true;
}

void ChainProjection::ProjectVelocities() {
    // A joint's factors take in its own ends, the previous joint's factors and the anchor of the
    // next joint on their shared body: from the joint before the first that moved on, they are
    // worked out again.
    const size_t first = FirstMoved();
    if (first < rows_.size()) Factor(first == 0 ? 0 : first - 1);
    // The elimination of the right-hand side, minus the slip at each joint.
    const size_t n = rows_.size();
    for (size_t i = 0; i < n; ++i) {
        Row& r = rows_[i];
        if (!r.active) {
            r.rhs = Lanes{0, 0, 0, 0};
            continue;
        }
        Lanes b = -(VelocityAt(*r.after, r.atAfter) - VelocityAt(*r.before, r.atBefore));
        if (i > 0 && rows_[i - 1].active) b -= Apply(r.lower, rows_[i - 1].rhs);
        r.rhs = ApplyColumns(r.inverse, b);
    }
    // Back substitution, in place.
    for (size_t k = n; k-- > 1;) rows_[k - 1].rhs -= Apply(rows_[k - 1].upper, rows_[k].rhs);
    // The impulses, joint by joint, each on its after body and then on its before body. A joint's
    // before body is the previous joint's after body, whose first impulse stays in lanes until its
    // second (in between only other bodies move).
    Pushed carried;
    for (const Row& r : rows_) {
        if (!r.active) {
            if (carried.body) Put(carried);
            carried.body = nullptr;
            if (r.impulseSum) *r.impulseSum += btVector3(0, 0, 0);  // as for a joint with no impulse
            continue;
        }
        Pushed after = Take(*r.after);
        Push(after, r.rhs, r.atAfter);
        if (carried.body && carried.body != r.before) Put(carried);  // not a chain after all
        Pushed before = carried.body == r.before ? carried : Take(*r.before);
        Push(before, -r.rhs, r.atBefore);
        Put(before);
        carried = after;
        if (r.impulseSum) *r.impulseSum += Store(r.ownIsNext ? r.rhs : -r.rhs);
    }
    if (carried.body) Put(carried);
}

}  // namespace engine
