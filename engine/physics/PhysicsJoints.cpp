// Joints: linking to Bullet constraints, judging breaks, and projecting drifted chains back.
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/JointProjection.h"
#include "engine/physics/Lanes.h"
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <typeinfo>
#include <utility>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// The joint frame on its own object: X along `axis`, Y as close to `secondary` as X allows.
glm::quat JointBasis(glm::vec3 axis, glm::vec3 secondary) {
    glm::vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(1, 0, 0);
    glm::vec3 z = glm::cross(x, secondary);
    if (glm::length(z) < 1e-6f) z = glm::cross(x, std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1));
    z = glm::normalize(z);
    glm::vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

JointRecord::Form FormOf(const Joint& joint) {
    const std::type_info& type = typeid(joint);
    if (type == typeid(FixedJoint)) return JointRecord::Form::Fixed;
    if (type == typeid(ConfigurableJoint)) return JointRecord::Form::Configurable;
    return JointRecord::Form::Other;
}

JointRecord::LayoutFields LayoutFieldsOf(const ConfigurableJoint& c) {
    return {c.axis,
            c.secondaryAxis,
            c.xMotion,
            c.yMotion,
            c.zMotion,
            c.angularXMotion,
            c.angularYMotion,
            c.angularZMotion,
            c.linearLimit.limit,
            c.lowAngularXLimit.limit,
            c.highAngularXLimit.limit,
            c.angularYLimit.limit,
            c.angularZLimit.limit};
}

// A fixed joint's layout never changes; a configurable one's changes only with its fields.
bool LayoutUnchanged(const JointRecord& j) {
    switch (j.form) {
    case JointRecord::Form::Fixed:
        return true;
    case JointRecord::Form::Configurable:
        return LayoutFieldsOf(static_cast<const ConfigurableJoint&>(*j.owner)) == j.layoutFields;
    case JointRecord::Form::Other:
        break;
    }
    return false;
}

// The bytes of a run of a component's fields, from `first` on.
template <class Field>
const std::byte* RunFrom(const Field& first) {
    return reinterpret_cast<const std::byte*>(&first);
}

// Bit for bit, so that a field nobody wrote compares as unchanged: a block of the record against
// the run of the component's fields it mirrors, sixteen bytes at a time (the last piece overlapping
// the one before), with no branch until the end.
template <class Block>
bool SameBytes(const Block& block, const std::byte* run) {
    typedef uint64_t Piece __attribute__((vector_size(16)));
    constexpr size_t n = sizeof(Block), w = sizeof(Piece);
    static_assert(n >= w);
    const auto* kept = reinterpret_cast<const std::byte*>(&block);
    auto differ = [&](size_t i) {
        const size_t at = std::min(i * w, n - w);
        Piece a, b;
        std::memcpy(&a, kept + at, w);
        std::memcpy(&b, run + at, w);
        return a ^ b;
    };
    const Piece all = [&]<size_t... i>(std::index_sequence<i...>) {
        return (differ(i) | ...);
    }(std::make_index_sequence<(n + w - 1) / w>());
    return (all[0] | all[1]) == 0;
}

// Whether the component's fields are, bit for bit, those the joint pass last saw.
bool SeenAsIs(const JointRecord& j) {
    const Joint& joint = *j.owner;
    if (!joint.connectedBody.SameHandle(j.seenConnected) || !SameBytes(j.seen, RunFrom(joint.anchor))) return false;
    return j.form != JointRecord::Form::Configurable ||
           SameBytes(j.seenConfigurable, RunFrom(static_cast<const ConfigurableJoint&>(joint).axis));
}

// What the joint pass saw of the component at the end of its look.
void Remember(JointRecord& j) {
    const Joint& joint = *j.owner;
    SKYWORM_ASSERT(JointRecord::MirrorsFieldsOf(joint), "the joint record's blocks do not mirror the component");
    if (!joint.connectedBody.SameHandle(j.seenConnected)) j.seenConnected = joint.connectedBody;
    std::memcpy(&j.seen, RunFrom(joint.anchor), sizeof j.seen);
    j.projectionDistance = j.seen.projectionDistance;
    j.projectionAngle = j.seen.projectionAngle;
    if (j.form == JointRecord::Form::Configurable)
        std::memcpy(&j.seenConfigurable, RunFrom(static_cast<const ConfigurableJoint&>(joint).axis),
                    sizeof j.seenConfigurable);
}

}  // namespace

bool JointRecord::MirrorsFieldsOf(const Joint& joint) {
    auto offset = [](const auto& field, const auto& first) {
        return static_cast<size_t>(reinterpret_cast<const std::byte*>(&field) -
                                   reinterpret_cast<const std::byte*>(&first));
    };
    const glm::vec3& a = joint.anchor;
    bool same = offset(joint.connectedAnchor, a) == offsetof(Fields, connectedAnchor) &&
                offset(joint.autoConfigureConnectedAnchor, a) == offsetof(Fields, autoConfigureConnectedAnchor) &&
                offset(joint.breakForce, a) == offsetof(Fields, breakForce) &&
                offset(joint.breakTorque, a) == offsetof(Fields, breakTorque) &&
                offset(joint.enableCollision, a) == offsetof(Fields, enableCollision) &&
                offset(joint.projectionMode, a) == offsetof(Fields, projectionMode) &&
                offset(joint.projectionDistance, a) == offsetof(Fields, projectionDistance) &&
                offset(joint.projectionAngle, a) == offsetof(Fields, projectionAngle) &&
                offset(joint.projectionAngle, a) + sizeof(float) <= sizeof(Fields);
    const auto* c = dynamic_cast<const ConfigurableJoint*>(&joint);
    if (!same || !c) return same;
    const glm::vec3& x = c->axis;
    return offset(c->secondaryAxis, x) == offsetof(ConfigurableFields, secondaryAxis) &&
           offset(c->xMotion, x) == offsetof(ConfigurableFields, x) &&
           offset(c->yMotion, x) == offsetof(ConfigurableFields, y) &&
           offset(c->zMotion, x) == offsetof(ConfigurableFields, z) &&
           offset(c->angularXMotion, x) == offsetof(ConfigurableFields, angularX) &&
           offset(c->angularYMotion, x) == offsetof(ConfigurableFields, angularY) &&
           offset(c->angularZMotion, x) == offsetof(ConfigurableFields, angularZ) &&
           offset(c->linearLimit, x) == offsetof(ConfigurableFields, linearLimit) &&
           offset(c->lowAngularXLimit, x) == offsetof(ConfigurableFields, lowAngularXLimit) &&
           offset(c->highAngularXLimit, x) == offsetof(ConfigurableFields, highAngularXLimit) &&
           offset(c->angularYLimit, x) == offsetof(ConfigurableFields, angularYLimit) &&
           offset(c->angularZLimit, x) == offsetof(ConfigurableFields, angularZLimit) &&
           offset(c->angularXDrive, x) == offsetof(ConfigurableFields, angularXDrive) &&
           offset(c->angularYZDrive, x) == offsetof(ConfigurableFields, angularYZDrive) &&
           offset(c->angularYZDrive, x) + sizeof(JointDrive) == sizeof(ConfigurableFields);
}

void PhysicsWorld::Impl::UnlinkJoint(JointRecord& j) {
    if (j.constraint) {
        dynamics->removeConstraint(j.constraint.get());
        j.constraint.reset();
        projectionDirty = true;
    }
    if (j.own) std::erase(j.own->joints, &j);
    if (j.connected) std::erase(j.connected->joints, &j);
    j.own = nullptr;
    j.connected = nullptr;
    j.connectedComponent = nullptr;
    j.driven = false;
    j.force = j.torque = glm::vec3(0.0f);
}

void PhysicsWorld::Impl::ApplyJointLayout(JointRecord& j) {
    const JointLayout& l = j.layout;
    for (int i = 0; i < 6; ++i) {
        size_t k = static_cast<size_t>(i);
        float lo = 0.0f, hi = 0.0f;
        switch (l.motion[k]) {
        case ConfigurableJointMotion::Locked:
            break;
        case ConfigurableJointMotion::Limited:
            lo = std::min(l.low[k], l.high[k]);
            hi = std::max(l.low[k], l.high[k]);
            // The middle angle of Bullet's Euler decomposition must stay short of a right angle.
            if (i == 4) {
                constexpr float kMax = glm::half_pi<float>() - 0.01f;
                lo = std::max(lo, -kMax);
                hi = std::min(hi, kMax);
            }
            break;
        case ConfigurableJointMotion::Free:
            lo = 1.0f, hi = -1.0f;
            break;  // Bullet: low above high
        }
        j.constraint->setLimit(i, lo, hi);
    }
}

// A projecting joint's linear drift is put right by the projection. Leaving the solver's own
// positional correction on as well would have two fixes fight through an unconverged solve, which
// pumps energy into long chains; so its linear rows correct velocity only.
void PhysicsWorld::Impl::ApplyProjectionMode(JointRecord& j) {
    j.projecting = j.owner->projectionMode != JointProjectionMode::None;
    btScalar erp = j.projecting ? 0 : dynamics->getSolverInfo().m_erp;
    for (int axis = 0; axis < 3; ++axis) j.constraint->setParam(BT_CONSTRAINT_STOP_ERP, erp, axis);
}

void PhysicsWorld::Impl::SetJointLayout(JointRecord& j, const JointLayout& layout) {
    j.layout = layout;
    j.lockedAxes = LockedAxes(layout);
    j.basis = JointBasis(layout.axis, layout.secondaryAxis);
    j.frameBasisA = btMatrix3x3(ToBt(j.basis));
    j.frameBasisB = btMatrix3x3(ToBt(j.restRelative * j.basis));
}

// A body's shape is rebuilt whenever its scale moves, and a wave along the body scales it across
// its length only, which leaves most anchors where they were: frames that come out the same stay
// as they are. Changed frames of a joint that the solver will take up (one of its bodies moves
// under forces) are only stored: the solver works out the joint's placement from them and the
// bodies before it uses any of it, so the recalculation Bullet's setFrames does would be redone.
void PhysicsWorld::Impl::PlaceJointFrames(JointRecord& j, bool always) {
    const BodyRecord& own = *j.own;
    glm::vec3 ownScale = own.transform->lossyScale();
    btTransform frameA(j.frameBasisA, ToBt(ownScale * j.anchor - own.centerOfMass));
    glm::vec3 originB = j.connectedAnchor;
    if (j.connected) originB = j.connected->transform->lossyScale() * j.connectedAnchor - j.connected->centerOfMass;
    btTransform frameB(j.frameBasisB, ToBt(originB));
    auto same = [](const btTransform& x, const btTransform& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    if (!always && same(frameA, j.constraint->getFrameOffsetA()) && same(frameB, j.constraint->getFrameOffsetB()))
        return;
    j.frameLever = lanes::Store(lanes::ApplyColumns(lanes::Load(frameA.getBasis()), lanes::Load(frameA.getOrigin())));
    if (always) {
        j.constraint->setFrames(frameA, frameB);
        return;
    }
    if (own.dynamic() || (j.connected && j.connected->dynamic())) {
        j.constraint->getFrameOffsetA() = frameA;
        j.constraint->getFrameOffsetB() = frameB;
    } else {
        j.constraint->setFrames(frameA, frameB);
    }
}

bool PhysicsWorld::Impl::LinkJoint(JointRecord& j, BodyRecord* own, BodyRecord* connected) {
    UnlinkJoint(j);
    Joint& joint = *j.owner;
    const Transform& ownT = own->owner->transform();
    glm::vec3 anchorWorld = ownT.TransformPoint(joint.anchor);
    glm::quat connectedRotation = connected ? connected->owner->transform().rotation() : glm::quat(1, 0, 0, 0);
    j.restRelative = glm::normalize(glm::inverse(connectedRotation) * ownT.rotation());
    if (joint.autoConfigureConnectedAnchor)
        joint.connectedAnchor =
            connected ? connected->owner->transform().InverseTransformPoint(anchorWorld) : anchorWorld;
    j.anchor = joint.anchor;
    j.connectedAnchor = joint.connectedAnchor;
    j.form = FormOf(joint);
    if (j.form == JointRecord::Form::Configurable)
        j.layoutFields = LayoutFieldsOf(static_cast<const ConfigurableJoint&>(joint));
    SetJointLayout(j, joint.Layout());
    j.enableCollision = joint.enableCollision;
    j.own = own;
    j.connected = connected;
    j.connectedComponent = connected ? connected->owner : nullptr;

    btRigidBody& other = connected ? *connected->body : btTypedConstraint::getFixedBody();
    j.constraint =
        std::make_unique<DriveConstraint>(*own->body, other, btTransform::getIdentity(), btTransform::getIdentity());
    PlaceJointFrames(j, true);
    ApplyJointLayout(j);
    ApplyProjectionMode(j);
    j.feedback = btJointFeedback{};
    j.drivesCurrent = false;
    j.constraint->setJointFeedback(&j.feedback);
    dynamics->addConstraint(j.constraint.get(), !j.enableCollision);
    own->joints.push_back(&j);
    if (connected) connected->joints.push_back(&j);
    projectionDirty = true;
    return true;
}

// A linked joint whose bodies are in the world as they were and whose component's fields are as
// the last look left them needs nothing but its frames placed when a body's centre of mass moved:
// its connected body is alive (a body leaving unlinks its joints) and every comparison of the
// full look would come out as it did then. A joint of any other kind than a fixed or a configurable
// one gets the full look every step: its layout and drives may come from anything.
//
// Each joint's drives go on right after its look, while its record is at hand: they change only
// the angular velocities of its bodies, which nothing else before the step reads, in the order of
// the joints as before.
void PhysicsWorld::Impl::SyncJoints(float step) {
    for (auto& rec : joints) {
        JointRecord& j = *rec;
        // The joint's own body only changes when a body enters or leaves the simulation.
        if (j.ownLookedUp != bodySetVersion) {
            j.ownLookedUp = bodySetVersion;
            j.ownBody = nullptr;
            for (Rigidbody* rb : j.owner->gameObject().GetComponents<Rigidbody>())
                if (rb->record_) {
                    j.ownBody = rb->record_;
                    break;
                }
        }
        BodyRecord* own = j.own;
        BodyRecord* connected = j.connected;
        if (j.constraint && j.form != JointRecord::Form::Other && j.ownBody == own && own->inWorld &&
            (!connected || connected->inWorld) && SeenAsIs(j)) {
            if (own->framesDirty || (connected && connected->framesDirty)) PlaceJointFrames(j, false);
        } else {
            SyncJoint(j);
            Remember(j);
        }
        // Its driveTorque is zero since the last judging (see JudgeBreaks).
        if (j.driven) j.driveTorque = j.constraint->ApplyDrives(step);
    }
    for (BodyRecord* b : framesMoved) b->framesDirty = false;
    framesMoved.clear();
}

void PhysicsWorld::Impl::SyncJoint(JointRecord& j) {
    Joint& joint = *j.owner;
    BodyRecord* own = j.ownBody;
    Rigidbody* connectedComponent = joint.connectedBody.get();
    BodyRecord* connected = connectedComponent ? connectedComponent->record_ : nullptr;
    bool linkable =
        own && own->inWorld && (!connectedComponent || (connected && connected->inWorld)) && connected != own;
    if (!linkable) {
        if (j.constraint) UnlinkJoint(j);
        if (!own && !j.warnedUnlinked) {
            Log::Warning("Joint on '" + joint.name() + "' has no Rigidbody on its object; it does nothing");
            j.warnedUnlinked = true;
        }
        return;
    }
    if (!j.constraint || j.own != own || j.connectedComponent != connectedComponent ||
        j.enableCollision != joint.enableCollision) {
        LinkJoint(j, own, connected);
    } else {
        bool place = own->framesDirty || (connected && connected->framesDirty);
        if (joint.anchor != j.anchor) {
            j.anchor = joint.anchor;
            if (joint.autoConfigureConnectedAnchor) {
                glm::vec3 w = own->owner->transform().TransformPoint(joint.anchor);
                joint.connectedAnchor = connected ? connected->owner->transform().InverseTransformPoint(w) : w;
            }
            place = true;
        }
        if (joint.connectedAnchor != j.connectedAnchor) {
            j.connectedAnchor = joint.connectedAnchor;
            place = true;
        }
        if (!LayoutUnchanged(j)) {
            if (j.form == JointRecord::Form::Configurable)
                j.layoutFields = LayoutFieldsOf(static_cast<const ConfigurableJoint&>(joint));
            if (JointLayout l = joint.Layout(); l != j.layout) {
                place |= l.axis != j.layout.axis || l.secondaryAxis != j.layout.secondaryAxis;
                SetJointLayout(j, l);
                ApplyJointLayout(j);
                j.drivesCurrent = false;  // which axes drive depends on the layout
                projectionDirty = true;   // and which chains' anchors meet
            }
        }
        if (place) PlaceJointFrames(j, false);
        if (j.projecting != (joint.projectionMode != JointProjectionMode::None)) {
            ApplyProjectionMode(j);
            projectionDirty = true;
        }
    }
    JointDrive x, yz;
    bool drives = joint.Drives(x, yz);
    if (j.drivesCurrent && drives == j.appliedDrives && (!drives || (x == j.appliedX && yz == j.appliedYZ))) return;
    for (int i = 0; i < 3; ++i) {
        const JointDrive& d = i == 0 ? x : yz;
        if (drives && !AxisLocked(j.lockedAxes, 3 + i))
            j.constraint->SetDrive(i, d.positionSpring, d.positionDamper, d.maximumForce);
        else
            j.constraint->SetDrive(i, 0, 0, 0);
    }
    j.appliedDrives = drives;
    j.appliedX = x;
    j.appliedYZ = yz;
    j.drivesCurrent = true;
    j.driven = j.constraint->hasDrives();
}

// ---------------------------------------------------------------- breaking

std::vector<PhysicsWorld::Impl::Break> PhysicsWorld::Impl::JudgeBreaks(float step) {
    std::vector<Break> broken;
    const lanes::Lanes perStep = lanes::Splat(btScalar(1.0) / step);  // as btVector3's division
    for (auto& rec : joints) {
        JointRecord& j = *rec;
        const JointRecord::Fields& joint = j.seen;  // the thresholds as the joint pass saw them
        j.broken = false;
        float threshold = 0.0f;
        if (!j.constraint) {
            // Not simulated, so nothing to measure; a threshold of 0 still means "release now".
            if (joint.breakForce <= 0.0f)
                j.broken = true, threshold = joint.breakForce;
            else if (joint.breakTorque <= 0.0f)
                j.broken = true, threshold = joint.breakTorque;
        } else {
            using namespace lanes;
            const DriveConstraint& c = *j.constraint;
            // What the solver transmitted, plus what the projection added at the anchor.
            const Lanes force = Load(j.feedback.m_appliedForceBodyA) + Load(j.projectionImpulse) * perStep;
            // Bullet reports the torque about the body's centre of mass; the joint carries it about
            // its anchor. The lever is where the anchor sat during the solve: the frame's lever
            // turned as the solve had the frame. The drives' torque went in before the solve and
            // is part of what the joint carries.
            const Lanes lever = Apply(Load(c.getCalculatedTransformA().getBasis()), Load(j.frameLever));
            const Lanes torque = Load(j.feedback.m_appliedTorqueBodyA) + Load(j.driveTorque) - Cross(lever, force);
            j.force = {force[0], force[1], force[2]};
            j.torque = {torque[0], torque[1], torque[2]};
            float f = btSqrt(Dot(force, force)), t = btSqrt(Dot(torque, torque));
            if (joint.breakForce <= 0.0f || f > joint.breakForce)
                j.broken = true, threshold = joint.breakForce;
            else if (joint.breakTorque <= 0.0f || t > joint.breakTorque)
                j.broken = true, threshold = joint.breakTorque;
        }
        if (j.broken) broken.push_back({Ref<Joint>(j.owner), threshold});
        // Judged: the next step's drives and projections start from nothing.
        j.projectionImpulse = btVector3(0, 0, 0);
        j.driveTorque = btVector3(0, 0, 0);
    }
    return broken;
}

// ---------------------------------------------------------------- projection

void PhysicsWorld::Impl::BuildProjectionOrder() {
    projectionDirty = false;
    projectionOrder.clear();
    projectionChains.clear();
    chainProjections.clear();
    ProjectionScratch& k = projectionScratch;
    std::vector<JointRecord*>& edges = k.edges;
    edges.clear();
    for (auto& j : joints)
        if (j->constraint && j->owner->projectionMode != JointProjectionMode::None) edges.push_back(j.get());
    if (edges.empty()) return;

    // Index the bodies; adjacency in joint creation order.
    std::vector<BodyRecord*>& nodes = k.nodes;
    nodes.clear();
    for (auto& b : bodies) nodes.push_back(b.get());
    auto indexOf = [&](BodyRecord* b) {
        return static_cast<size_t>(
            std::lower_bound(nodes.begin(), nodes.end(), b->id, [](BodyRecord* n, uint64_t id) { return n->id < id; }) -
            nodes.begin());
    };
    auto& adjacent = ProjectionScratch::Lists(k.adjacent, nodes.size());
    std::vector<char>& ownsEdge = k.ownsEdge;
    std::vector<char>& visited = k.visited;
    ownsEdge.assign(nodes.size(), 0);
    visited.assign(nodes.size(), 0);
    std::vector<size_t>& queue = k.queue;
    for (JointRecord* j : edges) {
        size_t own = indexOf(j->own);
        adjacent[own].push_back(j);
        ownsEdge[own] = 1;
        if (j->connected) adjacent[indexOf(j->connected)].push_back(j);
    }
    auto walk = [&](size_t start) {
        queue.assign(1, start);
        for (size_t q = 0; q < queue.size(); ++q) {
            BodyRecord* near = nodes[queue[q]];
            if (!near->isKinematic || q == 0)
                for (JointRecord* j : adjacent[queue[q]]) {
                    BodyRecord* far = j->own == near ? j->connected : j->own;
                    if (!far) continue;
                    size_t f = indexOf(far);
                    if (visited[f]) continue;
                    visited[f] = 1;
                    if (far->isKinematic) continue;
                    projectionOrder.push_back({j, far == j->own});
                    queue.push_back(f);
                }
        }
    };
    // Roots: bodies held by the world, then kinematic bodies, then bodies that only ever are the
    // connected end, then whatever is left, each group in creation order.
    for (JointRecord* j : edges)
        if (!j->connected) {
            size_t own = indexOf(j->own);
            if (visited[own] || j->own->isKinematic) continue;
            visited[own] = 1;
            projectionOrder.push_back({j, true});
            walk(own);
        }
    auto seed = [&](auto accepts) {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (!visited[i] && !adjacent[i].empty() && accepts(i)) {
                visited[i] = 1;
                walk(i);
            }
    };
    seed([&](size_t i) { return nodes[i]->isKinematic; });
    seed([&](size_t i) { return !ownsEdge[i]; });
    seed([&](size_t) { return true; });

    // Chains for the velocity projection: runs of tree joints through bodies that have exactly two.
    auto& incident = ProjectionScratch::Lists(k.incident, nodes.size());
    for (size_t e = 0; e < projectionOrder.size(); ++e) {
        JointRecord* j = projectionOrder[e].joint;
        incident[indexOf(j->own)].push_back(e);
        if (j->connected) incident[indexOf(j->connected)].push_back(e);
    }
    std::vector<char>& used = k.used;
    used.assign(projectionOrder.size(), 0);
    auto follow = [&](BodyRecord* from, size_t e) {
        std::vector<ChainLink> chain;
        while (!used[e]) {
            used[e] = 1;
            JointRecord* j = projectionOrder[e].joint;
            BodyRecord* next = j->own == from ? j->connected : j->own;
            chain.push_back({j, next == j->own});
            if (!next) break;
            const auto& around = incident[indexOf(next)];
            if (around.size() != 2) break;
            e = around[0] == e ? around[1] : around[0];
            from = next;
        }
        std::vector<ChainJoint>& joints = k.chainJoints;
        joints.resize(chain.size());
        for (size_t i = 0; i < chain.size(); ++i) {
            const JointRecord& j = *chain[i].joint;
            joints[i] = {j.constraint.get(), chain[i].ownIsNext, (j.lockedAxes & kLinearAxes) == kLinearAxes,
                         &chain[i].joint->projectionImpulse};
        }
        projectionChains.push_back(std::move(chain));
        chainProjections.emplace_back(joints);
    };
    for (size_t i = 0; i < nodes.size(); ++i)
        if (incident[i].size() != 2)
            for (size_t e : incident[i])
                if (!used[e]) follow(nodes[i], e);
    for (size_t e = 0; e < projectionOrder.size(); ++e)
        if (!used[e]) {
            JointRecord* j = projectionOrder[e].joint;
            follow(j->connected ? j->connected : j->own, e);
        }
}

// Between the solve and the integration. Bullet's solver leaves the joints of a long or loaded chain
// slipping a little; moved with those velocities the chain would open its joints a little every
// step, and at rest that drift would build up until the position projection snaps a body back,
// over and over, sliding the chain across the ground past its friction. Made consistent first,
// the velocities move the chain without opening its joints.
void PhysicsWorld::Impl::ProjectChainVelocities() {
    if (projectionDirty) BuildProjectionOrder();
    for (size_t c = 0; c < projectionChains.size(); ++c) ProjectVelocities(c);
}

void PhysicsWorld::Impl::Project() {
    if (projectionDirty) BuildProjectionOrder();
    for (const ProjectionEdge& e : projectionOrder) {
        // As the joint pass saw the settings: a linked joint's projecting follows its mode.
        const JointRecord& j = *e.joint;
        if (!j.constraint || !j.projecting) continue;
        ProjectJointPosition(*j.constraint, e.moveOwn, j.lockedAxes, j.projectionDistance, j.projectionAngle);
    }
    // Every step, not only when something was put back: the load the solver leaves behind would
    // otherwise build up and arrive all at once.
    for (size_t c = 0; c < projectionChains.size(); ++c) ProjectVelocities(c);
}

// Makes the velocities of a chain consistent with its joints (see ChainProjection); those
// impulses add up in the joints' projectionImpulse and count towards their break forces.
void PhysicsWorld::Impl::ProjectVelocities(size_t c) { chainProjections[c].ProjectVelocities(); }

}  // namespace engine
