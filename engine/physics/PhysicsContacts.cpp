// Contact notices: which collider pairs started touching in this step, and their delivery.
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>
#include <tuple>

namespace engine {

namespace {

// Solid colliders count as touching within this distance, a thin contact skin that keeps a resting
// contact from flickering in and out; triggers need a true overlap.
constexpr float kContactOffset = 0.01f;

// Finds the collider behind one side of a contact. An info that names a collider settles it;
// otherwise the object is a body, and the contact's child index picks one of its solids. Null
// means the contact belongs to no collider and is to be passed over.
ColliderRecord* ColliderOf(const btCollisionObject* object, int index) {
    auto* info = static_cast<const ProxyInfo*>(object->getUserPointer());
    if (!info) return nullptr;
    if (info->collider) return info->collider;
    const BodyRecord* b = info->body;
    if (b->solids.empty()) return nullptr;
    // The index counts children only for a compound. With a single shape, or an index outside the
    // list, the first solid is taken.
    if (!b->compound || index < 0 || static_cast<size_t>(index) >= b->solids.size()) return b->solids[0];
    return b->solids[static_cast<size_t>(index)];
}

using PairKey = std::pair<uint64_t, uint64_t>;
// Spelt out: the pair's own ordering goes through a three-way comparison the compiler keeps.
bool KeyLess(const PairKey& x, const PairKey& y) {
    return x.first < y.first || (x.first == y.first && x.second < y.second);
}

// Whether a joint of a's body that has collision between its bodies turned off also has b's body
// at one of its ends. A collider without a body is never linked.
bool Linked(const ColliderRecord& a, const ColliderRecord& b) {
    if (!a.body || !b.body) return false;
    for (const JointRecord* j : a.body->joints)
        if ((j->own == b.body || j->connected == b.body) && !j->enableCollision) return true;
    return false;
}

}  // namespace

// Turns Bullet's contact points into notices for pairs that have just begun to touch. The points
// are gathered into runs of one pair, the runs are sorted, and each pair's runs are merged and
// checked against touching, the pairs of the call before. The notices stay for Deliver until the
// next call clears them.
void PhysicsWorld::Impl::CollectContacts() {
    std::vector<ContactPoint>& points = contactScratch.points;
    std::vector<ContactRun>& runs = contactScratch.runs;
    points.clear();
    runs.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            ColliderRecord* c0 = ColliderOf(m->getBody0(), p.m_index0);
            ColliderRecord* c1 = ColliderOf(m->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trigger = c0->builtTrigger || c1->builtTrigger;
            float distance = p.getDistance();
            // The key has the lower id first, whichever way round Bullet holds the pair. The
            // exchange is remembered because Bullet's normal follows its own order.
            bool flipped = c0->id > c1->id;
            if (flipped) std::swap(c0, c1);
            auto at = static_cast<uint32_t>(points.size());
            // The pointer leads into the manifold, so the points serve only within this call. A
            // positive distance is a gap: 0.005 counts as touching between solids but not for a
            // trigger.
            points.push_back({&p, distance, p.getAppliedImpulse(), trigger ? distance < 0.0f : distance < kContactOffset,
                              flipped});
            std::pair<uint64_t, uint64_t> key{c0->id, c1->id};
            // Points for pairs P, P, Q, P make three runs: [0, 2), [2, 3) and [3, 4).
            if (!runs.empty() && runs.back().key == key)
                runs.back().end = at + 1;
            else
                runs.push_back({key, c0, c1, at, at + 1});
        }
    }
    // By pair, and within a pair in the order found: a pair met again after another one adds the
    // points of its later runs after those of its earlier ones.
    std::sort(runs.begin(), runs.end(), [](const ContactRun& x, const ContactRun& y) {
        return KeyLess(x.key, y.key) || (x.key == y.key && x.begin < y.begin);
    });

    std::vector<std::pair<uint64_t, uint64_t>>& now = contactScratch.touching;
    now.clear();
    notices.clear();
    // Already in key order, because it was filled from sorted runs and ForgetContacts only removes
    // entries.
    auto was = touching.cbegin();
    // The inner loop advances i past every run of the pair.
    for (size_t i = 0; i < runs.size();) {
        const ContactRun& run = runs[i];
        const ContactPoint* deepest = &points[run.begin];
        bool touchingNow = false;
        float impulse = 0.0f;
        for (; i < runs.size() && runs[i].key == run.key; ++i) {
            for (uint32_t k = runs[i].begin; k < runs[i].end; ++k) {
                const ContactPoint& q = points[k];
                // One touching point is enough for the whole pair.
                touchingNow |= q.touching;
                impulse += q.impulse;
                if (q.distance < deepest->distance) deepest = &q;
            }
        }
        // Both lists go by pair: the one of the step before is walked alongside.
        while (was != touching.end() && KeyLess(*was, run.key)) ++was;
        bool before = was != touching.end() && *was == run.key;
        // A pair that touched before is kept while it has any contact point, even beyond the
        // touching distance. A gap that grows from 0.005 to 0.015 and closes again thus gives no
        // second notice.
        if (!touchingNow && !before) continue;
        bool trigger = run.first->builtTrigger || run.second->builtTrigger;
        // Left out of now as well, so if the joint goes while the two still overlap, the pair
        // counts as new and is reported then.
        if (trigger && Linked(*run.first, *run.second)) continue;
        now.push_back(run.key);
        if (before) continue;

        const btManifoldPoint& deep = *deepest->point;
        btVector3 point = (deep.getPositionWorldOnA() + deep.getPositionWorldOnB()) * 0.5f;
        btVector3 normal = deep.m_normalWorldOnB;  // from body 1 towards body 0
        // Bullet's normal points towards its body 0, which is the second collider after an
        // exchange. Turned round, it points towards the first in either case.
        if (deepest->flipped) normal = -normal;
        Notice& n = notices.emplace_back();
        n.trigger = trigger;
        n.point = ToGlm(point);
        n.normal = ToGlm(normal);
        n.impulse = impulse;
        // Tag, layer and serial are copied so that Deliver can still describe a side that an
        // earlier handler has destroyed.
        auto side = [&](ColliderRecord& c, Side& s) {
            GameObject& o = c.owner->gameObject();
            s.collider = Ref<Collider>(c.owner);
            s.object = Ref<GameObject>(&o);
            s.tag = o.tag();
            s.layer = o.layer();
            s.serial = o.serial();
            s.colliderId = c.id;
            if (c.body) {
                s.body = Ref<Rigidbody>(c.body->owner);
                const BodyRecord& b = *c.body;
                // The speed of the body at the contact point, v + w x r: a spin of (0, 0, 2) at
                // (1, 0, 0) from the centre adds (0, 2, 0).
                s.velocity = b.stepVelocity + glm::cross(b.stepAngularVelocity, n.point - b.stepCenter);
            }
        };
        side(*run.first, n.a);
        side(*run.second, n.b);
        // Side a is the object with the lower serial. The normal is turned along with the swap, so
        // it still points towards a.
        if (n.b.serial < n.a.serial) {
            std::swap(n.a, n.b);
            n.normal = -n.normal;
        }
    }
    touching.swap(now);
    // No two notices share a pair of colliders, so the order is total.
    std::sort(notices.begin(), notices.end(), [](const Notice& x, const Notice& y) {
        return std::tie(x.a.serial, x.b.serial, x.a.colliderId, x.b.colliderId) <
               std::tie(y.a.serial, y.b.serial, y.a.colliderId, y.b.colliderId);
    });
}

// If the collider still touches something at the next CollectContacts, that pair is reported as
// new. Removal keeps the others in order, which the walk there needs.
void PhysicsWorld::Impl::ForgetContacts(uint64_t colliderId) {
    std::erase_if(touching, [&](auto& k) { return k.first == colliderId || k.second == colliderId; });
}

namespace {

// Calls the collider's own object and then its body's, if that is a different one. A collider that
// is already gone gets no call at all.
template <class World, class Call>
void Notify(World& s, const Ref<Collider>& collider, const Ref<Rigidbody>& body, Call call) {
    Collider* c = collider.get();
    if (!c) return;
    GameObject* objects[2] = {&c->gameObject(), nullptr};
    if (Rigidbody* rb = body.get(); rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
    // Tested just before each call, because a handler on the first object may have destroyed the
    // second.
    for (GameObject* o : objects)
        if (o && !o->isDestroyed()) s.CallComponents(*o, call);
}

}  // namespace

// Tells both sides of each notice, side a first. The handlers are components' own code and may
// destroy objects, so references are resolved for each call and not kept across them.
void PhysicsWorld::Impl::Deliver() {
    // Built afresh for every handler: an earlier one may have destroyed the other side.
    auto describe = [](auto contact, const Side& self, const Side& other, glm::vec3 point) {
        contact.collider = other.collider.get();
        contact.gameObject = other.object.get();
        contact.rigidbody = other.body.get();
        contact.tag = other.tag;
        contact.layer = other.layer;
        // The other side's motion as seen from the receiver, so the two sides get opposite values.
        contact.relativeVelocity = other.velocity - self.velocity;
        contact.point = point;
        return contact;
    };
    for (const Notice& n : notices) {
        for (int s = 0; s < 2; ++s) {
            const Side& self = s == 0 ? n.a : n.b;
            const Side& other = s == 0 ? n.b : n.a;
            if (n.trigger) {
                Notify(*this, self.collider, self.body,
                       [&](Component& c) { c.OnTriggerEnter(describe(TriggerContact{}, self, other, n.point)); });
            } else {
                Notify(*this, self.collider, self.body, [&](Component& c) {
                    Collision hit = describe(Collision{}, self, other, n.point);
                    // n.normal points towards a, so each side receives a normal that points
                    // towards itself.
                    hit.normal = s == 0 ? n.normal : -n.normal;
                    hit.impulse = n.impulse;
                    c.OnCollisionEnter(hit);
                });
            }
        }
    }
}

}  // namespace engine
