// Bodies after the step: their placements written back to the transforms.
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace engine {

namespace {

// Most parents of bodies only group them: no turn, no scale, often at the origin. Their part of a
// placement is skipped where skipping gives the same bits as doing it:
//  - taking away a position of +0, or dividing by a scale of 1, gives back what it is given;
//  - turning by the identity (an exact 1 and zeros) or by a finite rotation a vector of +0 only adds
//    zeros, which leave every finite value that is not itself a zero as it is.
bool PositiveZero(glm::vec3 v) {
    return std::bit_cast<uint32_t>(v.x) == 0 && std::bit_cast<uint32_t>(v.y) == 0 && std::bit_cast<uint32_t>(v.z) == 0;
}

// By the bits of the magnitude: above those of a zero, below those of infinity (NaN lies above).
uint32_t Magnitude(float v) { return std::bit_cast<uint32_t>(v) & 0x7fffffffu; }
bool FiniteNonZero(float v) { return Magnitude(v) - 1u < 0x7f7fffffu; }
bool FiniteNonZero(glm::vec3 v) { return FiniteNonZero(v.x) & FiniteNonZero(v.y) & FiniteNonZero(v.z); }
bool FiniteNonZero(glm::quat q) {
    return FiniteNonZero(q.w) & FiniteNonZero(q.x) & FiniteNonZero(q.y) & FiniteNonZero(q.z);
}
bool Finite(float v) { return Magnitude(v) < 0x7f800000u; }
bool Finite(glm::quat q) { return Finite(q.w) & Finite(q.x) & Finite(q.y) & Finite(q.z); }
bool IsIdentity(glm::quat q) { return q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f; }

}  // namespace

// The placement of a parent as a body's transform takes it in SetPositionAndRotation, worked
// out once for all the bodies below it: the same operations in the same order, so the same result.
void PhysicsWorld::Impl::ParentPlacement::Take(const Transform& of, uint64_t writeBack) {
    parent = &of;
    version = of.version();
    pass = writeBack;
    levels.clear();
    for (const Transform* t = &of; t; t = t->parent()) {
        glm::vec3 position = t->localPosition(), scale = t->localScale();
        levels.push_back({t->localRotation(), position, scale, PositiveZero(position),
                          scale == glm::vec3(1.0f), false});
    }
    std::reverse(levels.begin(), levels.end());
    glm::quat rotation = levels[0].rotation;  // the world rotation, composed from the root down
    for (size_t i = 1; i < levels.size(); ++i) rotation = rotation * levels[i].rotation;
    inverseRotation = glm::inverse(rotation);
    identity = IsIdentity(inverseRotation);
    for (Level& l : levels) {
        l.rotation = glm::inverse(l.rotation);
        l.identity = IsIdentity(l.rotation);
    }
}

glm::vec3 PhysicsWorld::Impl::ParentPlacement::ToLocal(glm::vec3 p) const {
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    for (const Level& l : levels) {
        if (!l.atOrigin) p = p - l.position;
        if (!l.identity || !FiniteNonZero(p)) p = l.rotation * p;
        if (!l.unitScale) p = {safeDiv(p.x, l.scale.x), safeDiv(p.y, l.scale.y), safeDiv(p.z, l.scale.z)};
    }
    return p;
}

void PhysicsWorld::Impl::Place(Transform& t, glm::vec3 position, glm::quat rotation) {
    Transform* parent = t.parent();
    if (!parent) {
        t.SetPositionAndRotation(position, rotation);
        return;
    }
    // A placement taken in this write-back holds while nothing on the parent's chain moved since:
    // a nested body's write moves the parent's version.
    ParentPlacement* placement = nullptr;
    ParentPlacement* spare = nullptr;
    for (ParentPlacement& p : parentPlacements) {
        if (p.pass != writeBackPass) spare = &p;
        else if (p.parent == parent) placement = &p;
    }
    if (!placement || placement->version != parent->version()) {
        if (!placement) placement = spare ? spare : &parentPlacements.emplace_back();
        placement->Take(*parent, writeBackPass);
    }
    t.SetLocalPosition(placement->ToLocal(position));
    glm::quat local = rotation;
    if (!placement->identity || !FiniteNonZero(rotation)) local = placement->inverseRotation * rotation;
    t.SetLocalRotation(local);
}

void PhysicsWorld::Impl::WriteBack() {
    ++writeBackPass;
    auto write = [this](BodyRecord& b) {
        const btTransform& tr = b.body->getWorldTransform();
        glm::quat q = ToGlm(tr.getRotation());
        glm::vec3 p = ToGlm(tr.getOrigin());
        if (!PositiveZero(b.centerOfMass) || !Finite(q)) p = p - q * b.centerOfMass;
        Transform& t = b.owner->transform();
        Place(t, p, q);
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
    // A body under another body was shifted by its parent's write if that came later: write it again,
    // until no write moves anything (one round per level of nesting).
    for (bool again = true; again;) {
        again = false;
        for (auto& rec : bodies) {
            BodyRecord& b = *rec;
            if (!b.inWorld || b.isKinematic || b.owner->transform().version() == b.version) continue;
            write(b);
            again = true;
        }
    }
    for (auto& rec : bodies) {
        BodyRecord& b = *rec;
        if (!b.inWorld) continue;
        for (auto* list : {&b.solids, &b.triggers})
            for (ColliderRecord* c : *list) c->version = c->onBodyObject ? b.version : c->owner->transform().version();
        FollowBody(b);
    }
}

}  // namespace engine
