/*
 * Connects the scene's physics components to a Bullet simulation by keeping a record for each
 * registered body, collider and joint and running the fixed step over them. Registering makes a
 * record and at most sets flags; AfterFixedStep later brings the simulation into line, whereas
 * unregistering takes objects out at once. Records point at one another and at their owners with
 * raw pointers, so removal cuts those links before the record is erased. The record lists stay
 * sorted by id, which makes the order of work repeatable. Layer changes go into a shared bit
 * matrix that the broadphase filter reads, and pairs already judged are refreshed at the next
 * step.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Assert.h"
#include "engine/physics/HookedWorld.h"
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>

namespace engine {

namespace {

// Which pairs of collision objects the broadphase hands on to the narrowphase: the layer matrix,
// never a body with itself, and something must move: a dynamic body, or a trigger meeting a
// kinematic body or a collider attached to one (static against static never meets).
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const std::array<uint32_t, PhysicsWorld::kLayerCount>& mask) : mask_(mask) {}

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* i0 = static_cast<const ProxyInfo*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* i1 = static_cast<const ProxyInfo*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        // An object without a ProxyInfo in its user pointer pairs with nothing.
        if (!i0 || !i1) return false;
        // Reading one row is enough because IgnoreLayerCollision keeps the matrix symmetric. With
        // layers 3 and 5 ignored, row 3 has bit 5 clear and row 5 has bit 3 clear, so the answer
        // is the same whichever proxy comes first.
        if (!((mask_[static_cast<size_t>(i0->layer)] >> i1->layer) & 1u)) return false;
        if (i0->body && i0->body == i1->body) return false;
        // A proxy without a collider stands for a body's own object, so its body pointer must be
        // set. Such a body with no solid colliders has nothing to touch with, and its pairs are
        // refused.
        auto solidless = [](const ProxyInfo* i) { return !i->collider && i->body->solids.empty(); };
        if (solidless(i0) || solidless(i1)) return false;
        bool dynamic0 = i0->body && i0->body->dynamic(), dynamic1 = i1->body && i1->body->dynamic();
        if (dynamic0 || dynamic1) return true;
        return (i0->trigger || i1->trigger) && (i0->body || i1->body);
    }

private:
    // A reference, not a copy: later edits to the matrix count for the next pair tested, and the
    // array must outlive the filter.
    const std::array<uint32_t, PhysicsWorld::kLayerCount>& mask_;
};

// R is deduced from the record pointer, since it cannot be deduced from the list type. The search
// is linear and compares addresses.
template <class R>
R* FindRecord(std::vector<typename RecordPool<R>::Ptr>& list, const R* record) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r.get() == record; });
    return it == list.end() ? nullptr : it->get();
}

// Erasing destroys the owning pointer, so the caller's reference to the record must not be used
// afterwards. The other records keep their order, and a record not in the list changes nothing.
template <class R>
void EraseRecord(std::vector<typename RecordPool<R>::Ptr>& list, const R* record) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r.get() == record; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

// Bullet places a body by its centre of mass, the scene by the object's origin. An object at (1,
// 0, 0) with centre of mass (0, 2, 0) gives a body at (1, 2, 0); turned 90 degrees about z, the
// offset becomes (-2, 0, 0) and the body sits at (-1, 0, 0). WriteBack undoes this by subtracting
// the same turned offset.
btTransform BodyRecord::ObjectToBody(glm::vec3 position, glm::quat rotation) const {
    return btTransform(ToBt(rotation), ToBt(position + rotation * centerOfMass));
}

// ---------------------------------------------------------------- setup

PhysicsWorld::Impl::Impl(World& w) : world(w) {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps raw pointers to the four objects made above, so they have to exist first and
    // outlive it.
    dynamics = std::make_unique<HookedWorld>(dispatcher.get(), broadphase.get(), solver.get(), configuration.get(),
                                             [this] { ProjectChainVelocities(); });
    dynamics->setGravity(ToBt(gravity));
    dynamics->getSolverInfo().m_numIterations = solverIterations;
    // All bits set: at the start every layer meets every layer, itself included.
    layerMask.fill(~0u);
    filter = std::make_unique<PairFilter>(layerMask);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
}

PhysicsWorld::Impl::~Impl() {
    // Joints go first, while the bodies whose records list them still exist. Clearing the owner's
    // pointers leaves the component unregistered, so it does not reach into a destroyed world.
    while (!joints.empty()) {
        JointRecord& j = *joints.back();
        UnlinkJoint(j);
        j.owner->physics_ = nullptr;
        j.owner->record_ = nullptr;
        joints.pop_back();
    }
    while (!colliders.empty()) {
        ColliderRecord& c = *colliders.back();
        if (c.inWorld) dynamics->removeCollisionObject(c.object.get());
        c.owner->physics_ = nullptr;
        c.owner->record_ = nullptr;
        colliders.pop_back();
    }
    while (!bodies.empty()) {
        BodyRecord& b = *bodies.back();
        RemoveBodyFromWorld(b);
        b.owner->physics_ = nullptr;
        b.owner->record_ = nullptr;
        bodies.pop_back();
    }
    // The pair cache holds a raw pointer to the filter, so it is detached before the members are
    // destroyed.
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

// ---------------------------------------------------------------- settings

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    SKYWORM_ASSERT(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount, "layer out of range");
    uint32_t& ab = impl_->layerMask[static_cast<size_t>(a)];
    uint32_t& ba = impl_->layerMask[static_cast<size_t>(b)];
    // Both words change together, so comparing one of them shows whether anything changed. When a
    // equals b they are the same word, and the same bit is written twice.
    uint32_t before = ab;
    if (ignore) {
        ab &= ~(1u << b);
        ba &= ~(1u << a);
    } else {
        ab |= 1u << b;
        ba |= 1u << a;
    }
    // Set on a real change only, because the refresh takes every object in the simulation out and
    // puts it back.
    if (ab != before) impl_->filterDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    SKYWORM_ASSERT(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount, "layer out of range");
    return !((impl_->layerMask[static_cast<size_t>(a)] >> b) & 1u);
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

int PhysicsWorld::solverIterations() const { return impl_->solverIterations; }

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }
bool PhysicsWorld::deliveringNotices() const { return impl_->delivering; }

PhysicsWorld::Counts PhysicsWorld::counts() const {
    Counts c;
    // A registered body need not be in the simulation, so records are counted by inWorld rather
    // than by list size.
    for (auto& b : impl_->bodies) c.bodies += b->inWorld ? 1 : 0;
    c.collisionObjects = impl_->dynamics->getNumCollisionObjects();
    c.constraints = impl_->dynamics->getNumConstraints();
    c.manifolds = impl_->dispatcher->getNumManifolds();
    return c;
}

// ---------------------------------------------------------------- registration

template <class R, class C>
R& PhysicsWorld::Impl::Add(RecordPool<R>& pool, std::vector<typename RecordPool<R>::Ptr>& list, C& owner) {
    // The id is given once and stays with the component, so one that unregisters and returns gets
    // its old place in the order back.
    if (owner.physicsId_ == 0) owner.physicsId_ = ++nextId;
    auto record = pool.Make();
    record->owner = &owner;
    record->id = owner.physicsId_;
    // Taken before the move below empties `record`. The list holds pointers, so the record's
    // address survives later insertions.
    R& ref = *record;
    // Keeps the list sorted by id. A new id is the highest and lands at the end; a returning id 2
    // in a list of 1, 3, 4 goes in before 3.
    auto at = std::upper_bound(list.begin(), list.end(), ref.id, [](uint64_t id, auto& r) { return id < r->id; });
    list.insert(at, std::move(record));
    return ref;
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.record_) return;
    BodyRecord& b = impl_->Add(impl_->bodyPool, impl_->bodies, body);
    b.transform = &body.transform();
    ++impl_->bodySetVersion;
    b.proxy.body = &b;
    body.physics_ = this;
    body.record_ = &b;
    // Colliders already in place on this object or below may now belong to this body.
    for (auto& c : impl_->colliders) c->membershipDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    if (body.record_) impl_->RemoveBody(*body.record_);
    body.physics_ = nullptr;
    body.record_ = nullptr;
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.record_) return;
    ColliderRecord& c = impl_->Add(impl_->colliderPool, impl_->colliders, collider);
    c.proxy.collider = &c;
    collider.physics_ = this;
    collider.record_ = &c;
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.record_) impl_->RemoveCollider(*collider.record_);
    collider.physics_ = nullptr;
    collider.record_ = nullptr;
}

void PhysicsWorld::Register(Joint& joint) {
    if (joint.record_) return;
    JointRecord& j = impl_->Add(impl_->jointPool, impl_->joints, joint);
    joint.physics_ = this;
    joint.record_ = &j;
}

void PhysicsWorld::Unregister(Joint& joint) {
    if (joint.record_) impl_->RemoveJoint(*joint.record_);
    joint.physics_ = nullptr;
    joint.record_ = nullptr;
}

void PhysicsWorld::Impl::RemoveBody(BodyRecord& b) {
    SKYWORM_ASSERT(FindRecord(bodies, &b) != nullptr, "unknown body record");
    // A copy, so the loop does not depend on what UnlinkJoint does to the body's own list.
    auto attached = b.joints;
    for (JointRecord* j : attached) UnlinkJoint(*j);
    for (ColliderRecord* c : b.triggers) {
        // Bullet holds the object by raw pointer, so it must leave the world before it is freed.
        if (c->inWorld) dynamics->removeCollisionObject(c->object.get());
        c->inWorld = false;
        c->object.reset();
    }
    for (auto* list : {&b.solids, &b.triggers})
        for (ColliderRecord* c : *list) {
            // The record is about to be erased, so no collider may keep pointing at it. The dirty
            // flag has membership worked out afresh.
            c->body = nullptr;
            c->onBodyObject = false;
            c->proxy.body = nullptr;
            c->membershipDirty = true;
        }
    if (b.body) {
        // Kept for a later return of the same component (object deactivated and activated again).
        b.owner->velocity_ = ToGlm(b.body->getLinearVelocity());
        b.owner->angularVelocity_ = ToGlm(b.body->getAngularVelocity());
    }
    RemoveBodyFromWorld(b);
    projectionDirty = true;
    ++bodySetVersion;
    // framesMoved holds raw pointers, so this one must go before the record does.
    std::erase(framesMoved, &b);
    EraseRecord(bodies, &b);
}

void PhysicsWorld::Impl::RemoveCollider(ColliderRecord& c) {
    SKYWORM_ASSERT(FindRecord(colliders, &c) != nullptr, "unknown collider record");
    if (c.inWorld) dynamics->removeCollisionObject(c.object.get());
    c.inWorld = false;
    if (BodyRecord* b = c.body) {
        // Erasing from both lists saves asking which one holds the collider; where it is absent
        // nothing happens.
        std::erase(b->solids, &c);
        std::erase(b->triggers, &c);
        // The body's shape may point at this collider's shape: take the body out of the
        // simulation until it is rebuilt at the next step, and free the shape only then.
        RemoveBodyFromWorld(*b);
        b->shapeDirty = true;
    }
    if (c.shape) retiredShapes.push_back(std::move(c.shape));
    // Needs the id, so it comes before the record is erased.
    ForgetContacts(c.id);
    EraseRecord(colliders, &c);
}

void PhysicsWorld::Impl::RemoveJoint(JointRecord& j) {
    SKYWORM_ASSERT(FindRecord(joints, &j) != nullptr, "unknown joint record");
    UnlinkJoint(j);
    EraseRecord(joints, &j);
}

// Takes an object out of the broadphase and puts it back, so pairs the filter now judges
// differently are dropped or found.
void PhysicsWorld::Impl::RefreshProxy(btCollisionObject& object, bool isBody) {
    if (isBody) {
        auto* body = static_cast<btRigidBody*>(&object);
        dynamics->removeRigidBody(body);
        dynamics->addRigidBody(body);
    } else {
        // Read before the removal, which destroys the broadphase handle that holds them.
        int group = object.getBroadphaseHandle()->m_collisionFilterGroup;
        int mask = object.getBroadphaseHandle()->m_collisionFilterMask;
        dynamics->removeCollisionObject(&object);
        dynamics->addCollisionObject(&object, group, mask);
    }
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::AfterFixedStep(float step) {
    Impl& s = *impl_;
    // Colliders come before bodies, since a body's shape is built from the colliders that belong
    // to it.
    s.SyncColliders();
    s.SyncBodies(step);
    // Safe to free only after SyncBodies has rebuilt the bodies whose shapes pointed at these.
    s.retiredShapes.clear();
    s.SyncJoints(step);
    // Runs after the syncs, so objects they added are covered too, and before the step, so the
    // step already works with the new pairs.
    if (s.filterDirty) {
        s.filterDirty = false;
        for (auto& b : s.bodies)
            if (b->inWorld) s.RefreshProxy(*b->body, true);
        for (auto& c : s.colliders)
            if (c->inWorld) s.RefreshProxy(*c->object, false);
    }
    // Exactly one step of exactly `step`: no internal clock, no interpolation.
    s.dynamics->stepSimulation(step, 0, step);
    ++s.steps;
    s.Project();
    std::vector<Impl::Break> broken = s.JudgeBreaks(step);
    s.WriteBack();
    s.CollectContacts();

    s.delivering = true;
    for (const Impl::Break& brk : broken) {
        Joint* joint = brk.joint.get();
        // A callback run earlier in this loop may have destroyed the joint, in which case its
        // notice is dropped.
        if (!joint) continue;
        s.CallComponents(joint->gameObject(), [&](Component& c) { c.OnJointBreak(brk.threshold); });
    }
    s.Deliver();
    s.notices.clear();
    s.delivering = false;
    // Destroying waits until all notices are out, so handlers can still look at the broken joints.
    // The pointer is fetched again because a handler may have destroyed the joint itself.
    for (const Impl::Break& brk : broken)
        if (Joint* joint = brk.joint.get()) s.world.Destroy(joint);
}

}  // namespace engine
