// Bodies after the step: their placements written back to the transforms.
#include "engine/core/FloatBits.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

void PhysicsWorld::Impl::WriteBack() {
    Transform::Placer placer;
    auto write = [&placer](BodyRecord& b) {
        const btTransform& tr = b.body->getWorldTransform();
        glm::quat q = ToGlm(tr.getRotation());
        glm::vec3 p = ToGlm(tr.getOrigin());
        // A centre of mass at the object's origin (a vector of +0) needs no offset: turned by any
        // finite rotation it stays +0, and taking +0 away gives back what it is given, to the bit.
        if (!bits::Same(b.centerOfMass, glm::vec3(0.0f)) || !bits::Finite(q)) p = p - q * b.centerOfMass;
        Transform& t = *b.transform;
        placer.Place(t, p, q);
        b.writtenPosition = p;
        b.writtenRotation = q;
        b.version = t.version();
    };
    for (auto& rec : bodies) {
        BodyRecord& b = *rec;
        if (!b.inWorld || (b.isKinematic && !b.kinematicMoved)) continue;
        b.kinematicMoved = false;
        write(b);
    }
    // The colliders of a body take its transform version, triggers follow it.
    auto settle = [this](BodyRecord& b) {
        for (auto* list : {&b.solids, &b.triggers})
            for (ColliderRecord* c : *list) c->version = c->onBodyObject ? b.version : c->owner->transform().version();
        FollowBody(b);
    };
    // A body under another body was shifted by its parent's write if that came later: write it again,
    // until no write moves anything (one round per level of nesting). The first round settles each
    // body as it goes; that holds unless the round wrote something, which then settles all again.
    bool again = false;
    for (auto& rec : bodies) {
        BodyRecord& b = *rec;
        if (!b.inWorld) continue;
        if (!b.isKinematic && b.transform->version() != b.version) {
            write(b);
            again = true;
        }
        settle(b);
    }
    if (!again) return;
    while (again) {
        again = false;
        for (auto& rec : bodies) {
            BodyRecord& b = *rec;
            if (!b.inWorld || b.isKinematic || b.transform->version() == b.version) continue;
            write(b);
            again = true;
        }
    }
    for (auto& rec : bodies)
        if (rec->inWorld) settle(*rec);
}

}  // namespace engine
