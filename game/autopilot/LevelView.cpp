/*
 * Turns a level's object tree into plain boxes, movers, beams and pickups that can be queried
 * without touching the scene. Scan walks the tree and sorts what it finds by the hazard role in
 * force; Update then refreshes positions, speeds and swept boxes between scans. State learned by
 * watching is carried from one scan to the next by matching objects. The depth index holds
 * positions in the obstacle list, so each scan ends by rebuilding it.
 */
#include "game/autopilot/LevelView.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <glm/mat3x3.hpp>

namespace game {

using engine::GameObject;
using Motion = LevelRole::Motion;

namespace {

constexpr float kGravity = 9.81f;

// The axis-aligned box around a rotated shape: each local axis adds its absolute world direction
// times its half size. A cube of half size 1 turned 45 degrees about y gets an x extent of 0.71 +
// 0.71 = 1.41.
LevelView::Box WorldBox(const engine::Collider& c) {
    const engine::Transform& t = c.transform();
    const engine::ColliderShape s = c.Shape(t.lossyScale());
    glm::vec3 half(s.radius);
    if (s.kind == engine::ColliderShape::Kind::Box) half = s.halfExtents;
    if (s.kind == engine::ColliderShape::Kind::Capsule) half[s.direction] = s.height * 0.5f;
    const glm::mat3 r = glm::mat3_cast(t.rotation());
    glm::vec3 extent(0.0f);
    for (int i = 0; i < 3; ++i) extent += glm::abs(r[i]) * half[i];
    const glm::vec3 centre = t.TransformPoint(c.center);
    return {centre - extent, centre + extent};
}

float Radius(const LevelView::Box& b) {
    return 0.5f * std::max({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z});
}

// Visits the active objects depth first, each with its own role and the nearest role of it or a
// parent (`above`: the nearest role above `o`).
template <class F>
void Walk(GameObject& o, LevelRole* above, const F& visit) {
    // An inactive object hides its whole subtree, as the walk goes no deeper.
    if (!o.activeInHierarchy()) return;
    LevelRole* own = o.GetComponent<LevelRole>();
    LevelRole* nearest = own ? own : above;
    visit(o, own, nearest);
    for (GameObject* child : o.children()) Walk(*child, nearest, visit);
}

// The first live T of `o`, as GetComponent finds it, through `last`: the one found last stays
// the first while it lives, as components are only ever added after the others.
template <class T>
T* FirstOf(GameObject& o, engine::Ref<T>& last) {
    // The owner is checked as well, since a live component may sit on another object.
    if (T* t = last.get(); t && &t->gameObject() == &o) return t;
    T* found = o.GetComponent<T>();
    if (found != last.get()) last = found;
    return found;
}

// GetComponentInParent<Rigidbody>: the object's own body, else the nearest parent's.
engine::Rigidbody* BodyOf(GameObject& o, engine::Ref<engine::Rigidbody>& own) {
    // Just the object's own body is remembered; a parent's is looked up again on each call.
    if (engine::Rigidbody* body = FirstOf(o, own)) return body;
    const GameObject* parent = o.parentObject();
    return parent ? parent->GetComponentInParent<engine::Rigidbody>() : nullptr;
}

}  // namespace

glm::vec3 LevelView::Mover::Predict(float t, glm::vec3 chased) const {
    if (motion == Motion::Homes) return Homing(position, glm::length(velocity) * t, chased);
    if (motion != Motion::Falls) return position + velocity * t;
    glm::vec3 p;
    if (drag > 0.0f) {
        // dv/dt = g - k v: the speed settles at g / k.
        const glm::vec3 terminal(0.0f, -gravity / drag, 0.0f);
        // The integral of exp(-drag * t), the time over which the extra speed still counts. From
        // rest with gravity 9.81, drag 0.5 and t = 2, terminal is -19.62 and settle 1.26, so the
        // fall is 39.24 - 24.80 = 14.44 m, against 19.62 without drag.
        const float settle = (1.0f - std::exp(-drag * t)) / drag;
        p = position + terminal * t + (velocity - terminal) * settle;
    } else {
        p = position + velocity * t + glm::vec3(0.0f, -0.5f * gravity * t * t, 0.0f);
    }
    // Height 0 is taken as the floor, so the centre stops one radius above it.
    p.y = std::max(p.y, radius);
    return p;
}

void LevelView::Reset(GameObject* level) {
    level_ = level;
    obstacles_.clear();
    byNearEdge_.clear();
    movers_.clear();
    lasers_.clear();
    pickups_.clear();
    sinceScan_ = 0.0f;
    Scan();
}

// Movers and lasers are gathered in new lists while the old ones are searched for the same object,
// which keeps speeds and swept boxes across scans. Obstacles and pickups carry nothing over and
// are refilled.
void LevelView::Scan() {
    std::vector<Mover> movers;
    std::vector<Laser> lasers;
    obstacles_.clear();
    pickups_.clear();
    if (!level_) {
        movers_.clear();
        lasers_.clear();
        SortByDepth();
        return;
    }
    const GameObject* parent = level_->parentObject();
    // The walk starts with the nearest role above the level, so a hazard role there also reaches
    // the objects below it.
    Walk(*level_, parent ? parent->GetComponentInParent<LevelRole>() : nullptr,
         [&](GameObject& o, LevelRole* role, const LevelRole* nearest) {
             if (role && role->kind == LevelRole::Kind::Pickup && !role->claimed())
                 pickups_.push_back({role, o.transform().position()});
             // The hazard role that says how the object's colliders move, if any: its own or a parent's.
             const Motion motion =
                 nearest && nearest->kind == LevelRole::Kind::Hazard ? nearest->motion : Motion::Still;
             // Beams leave here, before the collider pass, so their colliders never become
             // obstacles.
             if (motion == Motion::Sweeps) {
                 if (!o.GetComponent<engine::Collider>()) return;
                 auto old =
                     std::find_if(lasers_.begin(), lasers_.end(), [&](const Laser& l) { return l.beam.get() == &o; });
                 lasers.push_back(old != lasers_.end() ? *old : Laser{&o, {}, false, {}});
                 return;
             }
             bool mover = false;  // an object is one mover, seen through its first moving collider
             o.ForEachComponent<engine::Collider>([&](engine::Collider& collider) {
                 if (mover || collider.isTrigger || !collider.enabled() || o.CompareTag("Ground")) return;
                 const Box box = WorldBox(collider);
                 engine::Rigidbody* body = collider.attachedRigidbody();
                 // Without a body that physics moves, a falling hazard stays where it is and is
                 // kept as an obstacle.
                 const bool falls = motion == Motion::Falls && body && !body->isKinematic;
                 const bool moves = motion == Motion::Flies || motion == Motion::Homes || falls;
                 if (!moves) {
                     obstacles_.push_back(box);
                     return;
                 }
                 auto old =
                     std::find_if(movers_.begin(), movers_.end(), [&](const Mover& m) { return m.object.get() == &o; });
                 Mover m = old != movers_.end() ? *old : Mover{};
                 m.object = &o;
                 m.radius = Radius(box);
                 m.motion = falls ? Motion::Falls : motion;
                 m.gravity = falls && body->useGravity ? kGravity : 0.0f;
                 m.drag = falls ? body->drag : 0.0f;
                 if (old == movers_.end()) m.position = (box.min + box.max) * 0.5f;
                 movers.push_back(m);
                 mover = true;
             });
         });
    movers_ = std::move(movers);
    lasers_ = std::move(lasers);
    SortByDepth();
}

void LevelView::SortByDepth() {
    byNearEdge_.clear();
    deep_.clear();
    deepest_ = 0.0f;
    for (size_t i = 0; i < obstacles_.size(); ++i) {
        const float depth = obstacles_[i].max.z - obstacles_[i].min.z;
        // Deep boxes stay out of the sorted list because a query starts deepest_ before its range:
        // one 300 m wall would make each query begin 300 m early.
        if (depth > kDeepBox) {
            deep_.push_back(i);
            continue;
        }
        byNearEdge_.push_back(i);
        deepest_ = std::max(deepest_, depth);
    }
    std::sort(byNearEdge_.begin(), byNearEdge_.end(),
              [&](size_t a, size_t b) { return obstacles_[a].min.z < obstacles_[b].min.z; });
}

// The pointers lead into obstacles_ and hold until the next scan refills it, which Update or Reset
// may do.
void LevelView::ObstaclesWithin(float nearZ, float farZ, std::vector<const Box*>& out) const {
    out.clear();
    auto reaches = [&](size_t i) { return obstacles_[i].max.z >= nearZ && obstacles_[i].min.z <= farZ; };
    std::vector<size_t> found;
    for (size_t i : deep_)
        if (reaches(i)) found.push_back(i);
    // A box that reaches nearZ starts no more than the deepest box before it (with a metre to
    // spare for rounding; the test is exact).
    const float from = nearZ - deepest_ - 1.0f;
    // With nearZ 50 and deepest_ 6 the search starts at 43: a box starting at 42 ends by 48 and
    // cannot reach the range.
    auto it = std::lower_bound(byNearEdge_.begin(), byNearEdge_.end(), from,
                               [&](size_t i, float z) { return obstacles_[i].min.z < z; });
    for (; it != byNearEdge_.end() && obstacles_[*it].min.z <= farZ; ++it)
        if (reaches(*it)) found.push_back(*it);
    // Indices come from two lists, one in depth order; sorting them restores the order of
    // obstacles().
    std::sort(found.begin(), found.end());
    for (size_t i : found) out.push_back(&obstacles_[i]);
}

void LevelView::Update(float dt) {
    sinceScan_ += dt;
    if (sinceScan_ >= kRescanSeconds) {
        sinceScan_ = 0.0f;
        Scan();
    }
    // Destroyed objects go first, as the loop below dereferences each one.
    std::erase_if(movers_, [](const Mover& m) { return !m.object; });
    for (Mover& m : movers_) {
        GameObject& object = *m.object;
        const glm::vec3 now = object.transform().position();
        if (m.motion == Motion::Falls) {
            if (auto* body = BodyOf(object, m.body)) m.velocity = body->velocity();
        } else if (m.seen && dt > 0.0f) {
            // Skipped on the first look, when the stored position is the box centre and the offset
            // to the object's position would read as speed. With dt at 0 the last speed stays.
            m.velocity = (now - m.position) / dt;
        }
        m.position = now;
        m.seen = true;
    }
    std::erase_if(lasers_, [](const Laser& l) { return !l.beam; });
    for (Laser& l : lasers_) {
        engine::Collider* c = FirstOf(*l.beam, l.collider);
        if (!c) continue;
        const Box box = WorldBox(*c);
        // The first box replaces the default one at the origin, which would otherwise stretch the
        // sweep to there. After that the box only grows.
        if (!l.seen) l.swept = box;
        l.swept.min = glm::min(l.swept.min, box.min);
        l.swept.max = glm::max(l.swept.max, box.max);
        l.seen = true;
    }
    // The pickups still to claim, in their order, each where it is now: one pass over them.
    size_t kept = 0;
    for (Pickup& p : pickups_) {
        const LevelRole* role = p.role.get();
        // A skipped pickup leaves kept behind, so later ones move down over it and the resize cuts
        // off the leftover tail.
        if (!role || role->claimed()) continue;
        p.position = role->transform().position();
        if (&p != &pickups_[kept]) pickups_[kept] = std::move(p);
        ++kept;
    }
    pickups_.resize(kept);
}

}  // namespace game
