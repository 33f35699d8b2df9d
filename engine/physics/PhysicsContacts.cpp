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

ColliderRecord* ColliderOf(const btCollisionObject* object, int index) {
    auto* info = static_cast<const ProxyInfo*>(object->getUserPointer());
    if (!info) return nullptr;
    if (info->collider) return info->collider;
    const BodyRecord* b = info->body;
    if (b->solids.empty()) return nullptr;
    if (!b->compound || index < 0 || static_cast<size_t>(index) >= b->solids.size()) return b->solids[0];
    return b->solids[static_cast<size_t>(index)];
}

bool Linked(const ColliderRecord& a, const ColliderRecord& b) {
    if (!a.body || !b.body) return false;
    for (const JointRecord* j : a.body->joints)
        if ((j->own == b.body || j->connected == b.body) && !j->enableCollision) return true;
    return false;
}

}  // namespace

void PhysicsWorld::Impl::CollectContacts() {
    std::vector<ContactPoint>& points = contactScratch.points;
    points.clear();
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
            btVector3 normal = p.m_normalWorldOnB;  // from body 1 towards body 0
            if (c0->id > c1->id) {
                std::swap(c0, c1);
                normal = -normal;
            }
            points.push_back({{c0->id, c1->id},
                              c0,
                              c1,
                              distance,
                              (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f,
                              normal,
                              p.getAppliedImpulse(),
                              trigger ? distance < 0.0f : distance < kContactOffset});
        }
    }
    // By pair, and within a pair in the order found.
    std::vector<uint32_t>& order = contactScratch.order;
    order.resize(points.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        return points[x].key < points[y].key || (points[x].key == points[y].key && x < y);
    });

    std::vector<std::pair<uint64_t, uint64_t>>& now = contactScratch.touching;
    now.clear();
    notices.clear();
    for (size_t i = 0; i < order.size();) {
        const auto& key = points[order[i]].key;
        size_t end = i;
        const ContactPoint* deepest = &points[order[i]];
        bool touchingNow = false;
        float impulse = 0.0f;
        for (; end < order.size() && points[order[end]].key == key; ++end) {
            const ContactPoint& q = points[order[end]];
            touchingNow |= q.touching;
            impulse += q.impulse;
            if (q.distance < deepest->distance) deepest = &q;
        }
        const ContactPoint& p = *deepest;
        i = end;
        bool before = std::binary_search(touching.begin(), touching.end(), p.key);
        if (!touchingNow && !before) continue;
        if ((p.first->builtTrigger || p.second->builtTrigger) && Linked(*p.first, *p.second)) continue;
        now.push_back(p.key);
        if (before) continue;

        Notice& n = notices.emplace_back();
        n.trigger = p.first->builtTrigger || p.second->builtTrigger;
        n.point = ToGlm(p.point);
        n.normal = ToGlm(p.normal);
        n.impulse = impulse;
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
                s.velocity = b.stepVelocity + glm::cross(b.stepAngularVelocity, ToGlm(p.point) - b.stepCenter);
            }
        };
        side(*p.first, n.a);
        side(*p.second, n.b);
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

void PhysicsWorld::Impl::ForgetContacts(uint64_t colliderId) {
    std::erase_if(touching, [&](auto& k) { return k.first == colliderId || k.second == colliderId; });
}

namespace {

template <class World, class Call>
void Notify(World& s, const Ref<Collider>& collider, const Ref<Rigidbody>& body, Call call) {
    Collider* c = collider.get();
    if (!c) return;
    GameObject* objects[2] = {&c->gameObject(), nullptr};
    if (Rigidbody* rb = body.get(); rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
    for (GameObject* o : objects)
        if (o && !o->isDestroyed()) s.CallComponents(*o, call);
}

}  // namespace

void PhysicsWorld::Impl::Deliver() {
    // Built afresh for every handler: an earlier one may have destroyed the other side.
    auto describe = [](auto contact, const Side& self, const Side& other, glm::vec3 point) {
        contact.collider = other.collider.get();
        contact.gameObject = other.object.get();
        contact.rigidbody = other.body.get();
        contact.tag = other.tag;
        contact.layer = other.layer;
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
                    hit.normal = s == 0 ? n.normal : -n.normal;
                    hit.impulse = n.impulse;
                    c.OnCollisionEnter(hit);
                });
            }
        }
    }
}

}  // namespace engine
