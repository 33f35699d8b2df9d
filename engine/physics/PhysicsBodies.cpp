// Bodies and colliders: from the components to Bullet before the step.
#include "engine/core/FloatBits.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// A layer out of range counts as the nearest valid one, so a change from one value past the end to
// another is no change to the comparisons below.
int LayerOf(const GameObject& o) { return std::clamp(o.layer(), 0, PhysicsWorld::kLayerCount - 1); }

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
    // Smallest half extent or radius given to Bullet, so that a collider of zero or negative size
    // still has a shape with some extent.
    constexpr float kMin = 1e-4f;
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        glm::vec3 h = glm::max(s.halfExtents, glm::vec3(kMin));
        auto box = std::make_unique<btBoxShape>(ToBt(h));
        // Bullet keeps the margin inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(std::max(s.radius, kMin));
    case ColliderShape::Kind::Capsule: {
        float r = std::max(s.radius, kMin);
        // Bullet's capsule height is only the straight part between the cap centres, while
        // s.height runs from tip to tip: height 2 with radius 0.5 gives 1. Where the caps alone
        // are longer than the height, as with height 0.5 and that radius, the result is 0 and the
        // capsule becomes a ball.
        float cylinder = std::max(0.0f, s.height - 2.0f * r);
        // 0 is the X axis and 2 the Z axis; any other value gives Bullet's plain capsule, which
        // stands along Y.
        if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    }
    return nullptr;
}

// The weight of a part when the centre of mass is found and the mass shared out. It uses the sizes
// as they are, not raised to MakeShape's minimum, so a box with one zero extent weighs nothing
// here; callers must cope with a sum of 0.
float Volume(const ColliderShape& s) {
    constexpr float pi = glm::pi<float>();
    switch (s.kind) {
    case ColliderShape::Kind::Box:
        return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ColliderShape::Kind::Sphere:
        return 4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
    case ColliderShape::Kind::Capsule: {
        float cylinder = std::max(0.0f, s.height - 2.0f * s.radius);
        // The cylinder plus two half-ball caps, which make one ball together. Radius 0.5 and
        // height 2 leave a cylinder of 1, so pi * 0.25 * (1 + 0.667) is about 1.31.
        return pi * s.radius * s.radius * (cylinder + 4.0f / 3.0f * s.radius);
    }
    }
    return 0.0f;
}

// Bullet damps by (1 - d)^step; we want the velocity to lose drag * step of itself per step.
float DampingFor(float drag, float step) {
    // The test of the step also keeps 1.0f / step below from dividing by zero.
    if (drag <= 0.0f || step <= 0.0f) return 0.0f;
    float keep = 1.0f - drag * step;
    // Drag that would take the whole velocity or more within one step stops the body; a negative
    // base must not reach pow. Drag 60 at a step of 0.02 gives keep = -0.2 and ends here.
    if (keep <= 0.0f) return 1.0f;
    // Solves (1 - d)^step = keep for d. Drag 2 at a step of 0.02 gives keep = 0.96 and d = 1 -
    // 0.96^50, about 0.87; Bullet's (1 - d)^0.02 is then 0.96 again.
    return 1.0f - std::pow(keep, 1.0f / step);
}

// Expects a unit quaternion. The sign of w does not matter, because q and -q are the same
// rotation.
bool IsIdentity(glm::quat q) { return std::abs(q.w) >= 1.0f - 1e-7f; }

// Compares the exact dynamic type, so a class derived from BoxCollider is Other. The unchecked
// casts in FieldsOf and SameShapeFields rely on the form found here.
ColliderRecord::Form FormOf(const Collider& c) {
    const std::type_info& type = typeid(c);
    if (type == typeid(BoxCollider)) return ColliderRecord::Form::Box;
    if (type == typeid(SphereCollider)) return ColliderRecord::Form::Sphere;
    if (type == typeid(CapsuleCollider)) return ColliderRecord::Form::Capsule;
    return ColliderRecord::Form::Other;
}

// The fields the shape of a collider of that form is made of.
ColliderRecord::ShapeFields FieldsOf(const Collider& c, ColliderRecord::Form form) {
    ColliderRecord::ShapeFields f;
    switch (form) {
    case ColliderRecord::Form::Box:
        f.size = static_cast<const BoxCollider&>(c).size;
        break;
    case ColliderRecord::Form::Sphere:
        f.radius = static_cast<const SphereCollider&>(c).radius;
        break;
    case ColliderRecord::Form::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        f.radius = capsule.radius;
        f.height = capsule.height;
        f.direction = capsule.direction;
        break;
    }
    case ColliderRecord::Form::Other:
        break;
    }
    return f;
}

// Whether the shape fields are, to the bit, those the shape was last found from.
bool SameShapeFields(const Collider& c, const ColliderRecord& r) {
    switch (r.form) {
    case ColliderRecord::Form::Box:
        return bits::Same(static_cast<const BoxCollider&>(c).size, r.fields.size);
    case ColliderRecord::Form::Sphere:
        return bits::Same(static_cast<const SphereCollider&>(c).radius, r.fields.radius);
    case ColliderRecord::Form::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        return bits::Same(capsule.radius, r.fields.radius) && bits::Same(capsule.height, r.fields.height) &&
               capsule.direction == r.fields.direction;
    }
    case ColliderRecord::Form::Other:
        break;
    }
    // A collider of form Other counts as changed every time, so it goes through SyncCollider each
    // step, where the outcome of its Shape() is compared instead.
    return false;
}

// Whether a collider has nothing new to hand to the simulation: every field, its transform and the
// friction its objects were given are as last applied.
bool ColliderUnchanged(const ColliderRecord& c) {
    const Collider& col = *c.owner;
    if (c.membershipDirty || col.isTrigger != c.builtTrigger) return false;
    if (col.transform().version() != c.version || col.center != c.builtCenter) return false;
    if (!SameShapeFields(col, c)) return false;
    // Only triggers and colliders without a body have an object with its own friction and layer. A
    // solid on a body collides as part of it, and SyncBodies keeps the body's layer.
    if (c.object && (c.objectFriction != col.friction || LayerOf(col.gameObject()) != c.builtLayer)) return false;
    // A body takes its friction from its first solid alone, so a differing friction on any later
    // solid is nothing to apply.
    const BodyRecord* b = c.body;
    // The friction first: it sits with the body's other hot fields, its list of solids does not.
    return !b || !b->body || b->friction == col.friction || b->solids.empty() || b->solids.front() != &c;
}

// Keeps the list in ascending id, so the first solid and the order of a compound's children do not
// depend on the order in which colliders joined. Duplicates are not looked for: the item must have
// been taken out before.
template <class T>
void InsertById(std::vector<T*>& list, T* item) {
    auto at = std::upper_bound(list.begin(), list.end(), item->id, [](uint64_t id, T* r) { return id < r->id; });
    list.insert(at, item);
}

}  // namespace

// ---------------------------------------------------------------- colliders

void PhysicsWorld::Impl::BuildColliderShape(ColliderRecord& c, glm::vec3 scale) {
    // Scale, shape and centre are recorded together because SyncCollider compares all three with
    // the live values to decide whether to build again.
    c.scale = scale;
    c.built = c.owner->Shape(scale);
    c.builtCenter = c.owner->center;
    // Scaled but not yet rotated: centre (0, 1, 0) at scale (2, 2, 2) gives (0, 2, 0). Whoever
    // uses the offset applies the collider's rotation.
    c.shapeOffset = c.owner->center * scale;
    c.volume = Volume(c.built);
    // A body or its compound may still point to the old shape until RebuildBodyShape has run, so
    // the shape is parked instead of destroyed here.
    if (c.shape) retiredShapes.push_back(std::move(c.shape));
    c.shape = MakeShape(c.built);
    // A solid on a body has no object; its callers mark the body shapeDirty instead, and the
    // rebuild picks up the new shape.
    if (c.object) c.object->setCollisionShape(c.shape.get());
}

// The collider's pose in its body's frame, without scale. It stays exactly the identity for a
// collider on the body's own object, which lets RebuildBodyShape do without a compound when that
// is the only solid.
static void LocalPose(ColliderRecord& c) {
    c.localPosition = glm::vec3(0.0f);
    c.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (!c.body || c.onBodyObject) return;
    const Transform& bt = c.body->owner->transform();
    const Transform& ct = c.owner->transform();
    glm::quat inv = glm::inverse(bt.rotation());
    // The world offset turned back by the body's rotation. With the body at (1, 0, 0) turned 90
    // degrees about Y, a collider at (1, 0, 1) gets (-1, 0, 0).
    c.localPosition = inv * (ct.position() - bt.position());
    c.localRotation = glm::normalize(inv * ct.rotation());
}

// Needs c.object. Bullet centres the shape on the object's origin, so the origin goes to the
// collider's position plus its rotated offset.
void PhysicsWorld::Impl::PlaceStandalone(ColliderRecord& c) {
    const Transform& t = c.owner->transform();
    glm::quat q = t.rotation();
    c.object->setWorldTransform(btTransform(ToBt(q), ToBt(t.position() + q * c.shapeOffset)));
}

// Decides whether the collider is a solid part of a body, a trigger riding on one, or an object of
// its own, and moves it there. It leaves the old lists and the world first and is then built anew.
// A solid becomes part of its body's shape; the other two get a btCollisionObject.
void PhysicsWorld::Impl::ResolveMembership(ColliderRecord& c) {
    c.membershipDirty = false;
    Collider& col = *c.owner;
    c.form = FormOf(col);
    BodyRecord* body = nullptr;
    // The nearest body wins, beginning with the collider's own object and going up through its
    // parents. A Rigidbody without a record is passed over.
    for (GameObject* o = &col.gameObject(); o && !body; o = o->parentObject())
        for (Rigidbody* rb : o->GetComponents<Rigidbody>())
            if (rb->record_) {
                body = rb->record_;
                break;
            }
    bool trigger = col.isTrigger;
    // Reads as (body && !trigger) ? ... : ...: a solid on a body must have no object, any other
    // collider must have one.
    bool placed = body && !trigger ? c.object == nullptr : c.object != nullptr;
    // A collider that was never built has no shape, so it does not stop here.
    if (c.shape && placed && body == c.body && trigger == c.builtTrigger) return;

    // Leave the old place.
    if (BodyRecord* old = c.body) {
        // Losing a solid changes the body's shape, centre of mass and inertia; losing a trigger
        // changes none of them.
        if (std::erase(old->solids, &c)) old->shapeDirty = true;
        std::erase(old->triggers, &c);
    }
    // Bullet's world holds a bare pointer to the object, so it has to be out of the world before
    // reset() destroys it.
    if (c.inWorld) dynamics->removeCollisionObject(c.object.get());
    c.inWorld = false;
    c.object.reset();

    c.body = body;
    c.onBodyObject = body && &col.gameObject() == &body->owner->gameObject();
    c.proxy.body = body;
    c.proxy.trigger = trigger;
    c.builtTrigger = trigger;
    c.builtLayer = LayerOf(col.gameObject());
    c.proxy.layer = c.builtLayer;
    Transform& t = col.transform();
    BuildColliderShape(c, t.lossyScale());
    // Reads c.body and c.onBodyObject, so both must be set by now.
    LocalPose(c);
    c.version = t.version();
    if (body && !trigger) {
        InsertById(body->solids, &c);
        // The shape gets onto the body when SyncBodies next rebuilds it.
        body->shapeDirty = true;
        return;
    }
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserPointer(&c.proxy);
    // The new object's default is recorded, not the collider's value, so that SyncCollider sees
    // the difference and applies the friction.
    c.objectFriction = c.object->getFriction();
    // Only a trigger gets here with a body. It is moved along with that body, hence kinematic; a
    // collider without a body is static.
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->setActivationState(DISABLE_DEACTIVATION);
    if (body) {
        InsertById(body->triggers, &c);
        // If the btRigidBody does not exist yet, placing waits for AddBodyToWorld, which calls
        // FollowBody.
        if (body->body) FollowBody(*body);
    } else {
        PlaceStandalone(c);
    }
    // Group 1 is Bullet's default group and -1 a mask with every bit set, so this object's mask
    // turns no group away.
    dynamics->addCollisionObject(c.object.get(), 1, -1);
    c.inWorld = true;
}

// Every setting of a collider is a field the game may write at any time, so each step compares
// them with what was last applied; a collider with nothing new costs only that comparison.
void PhysicsWorld::Impl::SyncColliders() {
    for (auto& rec : colliders) {
        ColliderRecord& c = *rec;
        if (!ColliderUnchanged(c)) SyncCollider(c);
    }
}

// Applies what differs: membership first, then shape and local pose, then friction, layer and
// placement. The flags reshaped and posed decide at the end what has to follow: a standalone
// object is placed again, a trigger is put back on its body, and a solid has its body rebuilt.
void PhysicsWorld::Impl::SyncCollider(ColliderRecord& c) {
    Collider& col = *c.owner;
    // When this builds the collider anew it also records version, scale and shape, so the
    // comparisons below find those up to date.
    if (c.membershipDirty || col.isTrigger != c.builtTrigger) ResolveMembership(c);
    Transform& t = col.transform();
    uint64_t v = t.version();
    bool moved = v != c.version;
    c.version = v;
    glm::vec3 scale = moved ? t.lossyScale() : c.scale;
    bool reshaped = false;
    // The scale is compared by itself because the offset depends on it even where the shape comes
    // out equal.
    if (col.Shape(scale) != c.built || col.center != c.builtCenter || scale != c.scale) {
        BuildColliderShape(c, scale);
        reshaped = true;
    }
    // Refreshed even when the shape came out equal; otherwise SameShapeFields would keep failing
    // and the collider would come through here every step.
    c.fields = FieldsOf(col, c.form);
    bool posed = false;
    // A new version does not prove a move relative to the body. The local pose is found again and
    // only a difference counts, because for a solid it costs a rebuild of the whole body shape.
    if (moved && c.body && !c.onBodyObject) {
        glm::vec3 p = c.localPosition;
        glm::quat q = c.localRotation;
        LocalPose(c);
        posed = p != c.localPosition || q != c.localRotation;
    }
    int layer = LayerOf(col.gameObject());
    if (c.object && c.objectFriction != col.friction) {
        c.object->setFriction(col.friction);
        c.objectFriction = col.friction;
    }
    if (BodyRecord* b = c.body;
        b && b->body && !b->solids.empty() && b->solids.front() == &c && b->friction != col.friction) {
        b->body->setFriction(col.friction);
        b->friction = col.friction;
    }
    if (c.object) {
        if (reshaped && c.inWorld) RefreshProxy(*c.object, false);  // pairs cached for the old shape go
        if (layer != c.builtLayer) {
            c.builtLayer = layer;
            c.proxy.layer = layer;
            if (c.inWorld) RefreshProxy(*c.object, false);
        }
        // A new shape can move the object too, since its origin includes the scaled centre.
        if (!c.body && (moved || reshaped)) PlaceStandalone(c);
        if (c.body && (reshaped || posed) && c.body->body) FollowBody(*c.body);
    } else if (c.body && (reshaped || posed)) {
        // A solid's shape and pose are built into the body's shape, so there is no object to move
        // and the body has to be rebuilt.
        c.body->shapeDirty = true;
    }
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::Impl::ApplyMass(BodyRecord& b) {
    // The inertia comes from the body's current shape and b.compound, so both must be in place
    // before this is called.
    Rigidbody& rb = *b.owner;
    btRigidBody& body = *b.body;
    b.mass = rb.mass;
    b.isKinematic = rb.isKinematic;
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic) {
        // Mass 0 makes Bullet flag the body as static. The flags are therefore written after it,
        // from the copy cleared of both bits.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        float m = rb.SimulatedMass();
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = body.getCollisionShape();
        if (b.solids.empty()) {
            // From 2/5 m r^2: 0.4 * 0.25 = 0.1 on each axis.
            inertia = btVector3(1, 1, 1) * (0.1f * m);  // a ball of 0.5 m radius
        } else if (!b.compound) {
            shape->calculateLocalInertia(m, inertia);
        } else {
            // Parallel axes over the parts, mass shared by volume; the body keeps its own axes.
            float volume = 0.0f;
            for (ColliderRecord* c : b.solids) volume += c->volume;
            glm::mat3 total(0.0f);
            for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
                // Child i is solid i because RebuildBodyShape adds them in that order. It holds
                // only while no solid has come or gone since, which is why SyncBodies calls this
                // directly only if shapeDirty is false.
                ColliderRecord* c = b.solids[static_cast<size_t>(i)];
                // With m = 8, volumes 1 and 3 get 2 and 6. Parts that all lack volume share the
                // mass equally, which also avoids dividing by zero.
                float share = volume > 0.0f ? m * c->volume / volume : m / static_cast<float>(b.solids.size());
                btVector3 local;
                b.compound->getChildShape(i)->calculateLocalInertia(share, local);
                const btTransform& ct = b.compound->getChildTransform(i);
                glm::mat3 r = glm::mat3_cast(ToGlm(ct.getRotation()));
                glm::vec3 d = ToGlm(ct.getOrigin());
                // r * I * transpose(r) turns the part's inertia into the body's axes; the second
                // term accounts for its distance d from the centre of mass. A share of 2 at d =
                // (1, 0, 0) adds 2 about Y and Z and nothing about X.
                total +=
                    r * glm::mat3(glm::vec3(local.x(), 0, 0), glm::vec3(0, local.y(), 0), glm::vec3(0, 0, local.z())) *
                        glm::transpose(r) +
                    share * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
            }
            // Bullet takes three values along the body's axes, so the products off the diagonal
            // are dropped.
            inertia = btVector3(total[0][0], total[1][1], total[2][2]);
        }
        body.setCollisionFlags(flags);
        body.setMassProps(m, inertia);
    }
    // setMassProps sets only the local inertia; the world tensor has to be derived from it again.
    body.updateInertiaTensor();
    // Bullet stores gravity as a force, acceleration times mass, so it must be set again after
    // each change of mass.
    body.setGravity(b.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
}

// Makes one Bullet shape from the body's solids, creating the btRigidBody the first time. The body
// is out of the world meanwhile, so Bullet takes it in again with its new shape and mass. The
// order matters: the centre of mass and shape come first, then the mass, then the placing, and the
// world last.
void PhysicsWorld::Impl::RebuildBodyShape(BodyRecord& b) {
    Rigidbody& rb = *b.owner;
    RemoveBodyFromWorld(b);
    glm::vec3 com(0.0f);
    float volume = 0.0f;
    for (ColliderRecord* c : b.solids) {
        // Sums the parts' centres, in the body object's frame, weighted by volume: volume 1 at x =
        // 0 and volume 3 at x = 4 give 12 / 4 = 3.
        com += (c->localPosition + c->localRotation * c->shapeOffset) * c->volume;
        volume += c->volume;
    }
    // Without any volume to weigh by, the first part's centre serves; without solids the centre of
    // mass stays at the object's origin.
    if (volume > 0.0f)
        com /= volume;
    else if (!b.solids.empty())
        com = b.solids[0]->localPosition + b.solids[0]->localRotation * b.solids[0]->shapeOffset;

    btCollisionShape* shape = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    if (b.solids.empty()) {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    } else if (b.solids.size() == 1 && IsIdentity(b.solids[0]->localRotation)) {
        // A lone part is centred on the centre of mass, which is the body's origin, so it needs no
        // compound unless it is rotated.
        shape = b.solids[0]->shape.get();
    } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (ColliderRecord* c : b.solids) {
            // Bullet takes a body's origin as its centre of mass, so the children are placed
            // relative to com.
            glm::vec3 at = c->localPosition + c->localRotation * c->shapeOffset - com;
            compound->addChildShape(btTransform(ToBt(c->localRotation), ToBt(at)), c->shape.get());
        }
        shape = compound.get();
    }
    b.centerOfMass = com;

    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(rb.SimulatedMass(), nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.proxy);
        b.friction = b.body->getFriction();
        // Gravity is set body by body; without this flag addRigidBody would replace it with the
        // world's.
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setActivationState(DISABLE_DEACTIVATION);
        b.useGravity = rb.useGravity;
        // Only a new body takes its velocities from the component. On later rebuilds the
        // btRigidBody lives on and keeps its own.
        b.body->setLinearVelocity(ToBt(rb.velocity_));
        b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
        b.layer = LayerOf(rb.gameObject());
        b.proxy.layer = b.layer;
    } else {
        b.body->setCollisionShape(shape);
    }
    b.compound = std::move(compound);  // the previous compound goes only now that nothing uses it
    ApplyMass(b);

    const Transform& t = rb.transform();
    // A shifted centre of mass moves the body's origin even if the object has stayed where it was,
    // so the body is placed again.
    Teleport(b, t.position(), t.rotation());
    b.version = t.version();
    b.shapeDirty = false;
    // framesDirty tells that the body is already in framesMoved, so it is not added twice.
    if (!b.framesDirty) framesMoved.push_back(&b);
    b.framesDirty = true;
    AddBodyToWorld(b);
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyRecord& b) {
    if (b.inWorld || !b.body) return;
    dynamics->addRigidBody(b.body.get());
    b.inWorld = true;
    FollowBody(b);
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRecord& b) {
    if (!b.inWorld) return;
    dynamics->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::Teleport(BodyRecord& b, glm::vec3 position, glm::quat rotation) {
    btTransform placed = b.ObjectToBody(position, rotation);
    b.body->setCenterOfMassTransform(placed);
    // For a kinematic body the call above keeps the old pose as the interpolation pose, and Bullet
    // would derive a velocity from the gap. With both the same, the body jumps without gaining
    // speed.
    b.body->setInterpolationWorldTransform(placed);
    // The pose of the object, not of Bullet's body: SyncBodies compares the transform with it to
    // see whether the object was moved.
    b.writtenPosition = position;
    b.writtenRotation = rotation;
}

// Triggers attached to a body are collision objects of their own that ride along.
void PhysicsWorld::Impl::FollowBody(BodyRecord& b) {
    if (b.triggers.empty()) return;
    const btTransform& body = b.body->getWorldTransform();
    // Steps back from the centre of mass to the object's origin: an unrotated body at (0, 5, 0)
    // with centre of mass (0, 1, 0) has its object at (0, 4, 0).
    btTransform object(body.getBasis(), body.getOrigin() - body.getBasis() * ToBt(b.centerOfMass));
    for (ColliderRecord* c : b.triggers)
        c->object->setWorldTransform(
            object * btTransform(ToBt(c->localRotation), ToBt(c->localPosition + c->localRotation * c->shapeOffset)));
}

// Each body as its component now asks, and the step's start motion and forces taken.
void PhysicsWorld::Impl::SyncBodies(float step) {
    // The body's motion at the start of the step, and the forces the game added since the last one.
    auto takeForces = [](BodyRecord& b) {
        Rigidbody& rb = *b.owner;
        rb.lastStepForce_ = rb.pendingForce_;
        // CollectContacts derives the velocities in its notices from these three, so they tell the
        // motion before the step rather than after the impact.
        b.stepVelocity = ToGlm(b.body->getLinearVelocity());
        b.stepAngularVelocity = ToGlm(b.body->getAngularVelocity());
        b.stepCenter = ToGlm(b.body->getCenterOfMassPosition());
        if (b.inWorld && b.dynamic() && rb.pendingForce_ != glm::vec3(0.0f))
            b.body->applyCentralForce(ToBt(rb.pendingForce_));
        // Cleared whether it was applied or not, so a body that could not take the force does not
        // save it up.
        rb.pendingForce_ = glm::vec3(0.0f);
    };
    for (auto& rec : bodies) {
        BodyRecord& b = *rec;
        Rigidbody& rb = *b.owner;
        // The rebuild also applies mass and kinematic state, so the other branches serve only
        // bodies whose shape stands.
        if (b.shapeDirty || !b.body) {
            RebuildBodyShape(b);
        } else if (rb.isKinematic != b.isKinematic) {
            // Bullet picks the collision group and mask from the static and kinematic flags when a
            // body is added, so a switch has to go through removal.
            RemoveBodyFromWorld(b);
            ApplyMass(b);
            AddBodyToWorld(b);
            projectionDirty = true;
        } else if (rb.mass != b.mass) {
            ApplyMass(b);
        }
        // The step counts as well, because DampingFor's result depends on it.
        if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || step != b.dampingStep) {
            b.drag = rb.drag;
            b.angularDrag = rb.angularDrag;
            b.dampingStep = step;
            b.body->setDamping(DampingFor(rb.drag, step), DampingFor(rb.angularDrag, step));
        }
        if (rb.useGravity != b.useGravity) {
            b.useGravity = rb.useGravity;
            b.body->setGravity(b.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        }
        if (int layer = LayerOf(rb.gameObject()); layer != b.layer) {
            b.layer = layer;
            b.proxy.layer = layer;
            RefreshProxy(*b.body, true);
        }

        Transform& t = rb.transform();
        bool placed = false;
        if (uint64_t v = t.version(); v != b.version) {
            glm::vec3 p = t.position();
            glm::quat q = t.rotation();
            // A new version with the pose still as last written needs no teleport.
            if (p != b.writtenPosition || q != b.writtenRotation) {
                Teleport(b, p, q);
                placed = true;
            }
            b.version = v;
        }
        if (rb.movePosition_ || rb.moveRotation_) {
            // A half that was not asked for keeps the last written pose, which includes a teleport
            // made just above.
            glm::vec3 p = rb.movePosition_.value_or(b.writtenPosition);
            glm::quat q = glm::normalize(rb.moveRotation_.value_or(b.writtenRotation));
            rb.movePosition_.reset();
            rb.moveRotation_.reset();
            if (b.isKinematic) {
                // Only the target: Bullet derives the velocity from the move, so contacts feel it.
                b.body->setCenterOfMassTransform(b.ObjectToBody(p, q));
                b.kinematicMoved = true;
            } else {
                Teleport(b, p, q);
            }
            placed = true;
        }
        if (placed) FollowBody(b);
        // Nothing up to the step moves a body or adds to its forces any more: the joints' pass
        // only links and places joints.
        takeForces(b);
    }
}

}  // namespace engine
