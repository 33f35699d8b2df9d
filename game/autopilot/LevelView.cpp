#include "game/autopilot/LevelView.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/hazards/LaserHitbox.h"
#include "game/hazards/MissileMover.h"
#include "game/pickups/Collectible.h"
#include "game/triggers/EndLevel.h"

#include <algorithm>
#include <cmath>
#include <glm/mat3x3.hpp>

namespace game {

using engine::GameObject;

namespace {

constexpr float kGravity = 9.81f;
// Meteors are given a linear drag of 1; a player soon learns how fast they fall.
constexpr float kFallDrag = 1.0f;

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

float Radius(const LevelView::Box& b) { return 0.5f * std::max({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z}); }

template <class F>
void Walk(GameObject& o, const F& visit) {
    if (!o.activeInHierarchy()) return;
    visit(o);
    for (GameObject* child : o.children()) Walk(*child, visit);
}

}  // namespace

float LevelView::Box::Distance(glm::vec3 p) const {
    const glm::vec3 d = glm::max(glm::max(min - p, p - max), glm::vec3(0.0f));
    return glm::length(d);
}

glm::vec3 LevelView::Mover::Predict(float t, glm::vec3 chased) const {
    if (homing) {
        const float speed = glm::length(velocity);
        const glm::vec3 to = chased - position;
        const float distance = glm::length(to);
        if (distance < 1e-4f) return position;
        return position + to * (std::min(speed * t, distance) / distance);
    }
    if (!falling) return position + velocity * t;
    // dv/dt = g - k v: the speed settles at g / k.
    const glm::vec3 terminal(0.0f, -kGravity / kFallDrag, 0.0f);
    const float settle = (1.0f - std::exp(-kFallDrag * t)) / kFallDrag;
    glm::vec3 p = position + terminal * t + (velocity - terminal) * settle;
    p.y = std::max(p.y, radius);
    return p;
}

void LevelView::Reset(GameObject* level) {
    level_ = level;
    obstacles_.clear();
    movers_.clear();
    lasers_.clear();
    pickups_.clear();
    endZoneZ_.reset();
    groundEndZ_.reset();
    sinceScan_ = 0.0f;
    Scan();
}

void LevelView::Scan() {
    std::vector<Mover> movers;
    std::vector<Laser> lasers;
    obstacles_.clear();
    pickups_.clear();
    if (!level_) {
        movers_.clear();
        lasers_.clear();
        return;
    }
    std::vector<const GameObject*> beams;
    Walk(*level_, [&](GameObject& o) {
        if (auto* hitbox = o.GetComponent<LaserHitbox>(); hitbox && hitbox->beam) beams.push_back(hitbox->beam.get());
    });
    Walk(*level_, [&](GameObject& o) {
        if (auto* pickup = o.GetComponent<Collectible>(); pickup && !pickup->collected())
            pickups_.push_back({pickup, o.transform().position()});
        if (o.GetComponent<EndLevel>()) {
            const float z = o.transform().position().z;
            endZoneZ_ = endZoneZ_ ? std::min(*endZoneZ_, z) : z;
        }
        if (std::find(beams.begin(), beams.end(), &o) != beams.end()) {
            auto old = std::find_if(lasers_.begin(), lasers_.end(), [&](const Laser& l) { return l.beam.get() == &o; });
            lasers.push_back(old != lasers_.end() ? *old : Laser{&o, {}, false});
            return;
        }
        for (auto* collider : o.GetComponents<engine::Collider>()) {
            if (collider->isTrigger || !collider->enabled()) continue;
            const Box box = WorldBox(*collider);
            if (o.CompareTag("Ground")) {
                groundEndZ_ = groundEndZ_ ? std::max(*groundEndZ_, box.max.z) : box.max.z;
                continue;
            }
            engine::Rigidbody* body = collider->attachedRigidbody();
            const bool homing = o.GetComponentInParent<MissileMover>() != nullptr;
            const bool falling = body && !body->isKinematic && body->useGravity;
            if (!homing && !falling) {
                obstacles_.push_back(box);
                continue;
            }
            auto old = std::find_if(movers_.begin(), movers_.end(), [&](const Mover& m) { return m.object.get() == &o; });
            Mover m = old != movers_.end() ? *old : Mover{};
            m.object = &o;
            m.radius = Radius(box);
            m.homing = homing;
            m.falling = falling;
            if (old == movers_.end()) m.position = (box.min + box.max) * 0.5f;
            movers.push_back(m);
            break;
        }
    });
    movers_ = std::move(movers);
    lasers_ = std::move(lasers);
}

void LevelView::Update(float dt) {
    sinceScan_ += dt;
    if (sinceScan_ >= kRescanSeconds) {
        sinceScan_ = 0.0f;
        Scan();
    }
    std::erase_if(movers_, [](const Mover& m) { return !m.object; });
    for (Mover& m : movers_) {
        const glm::vec3 now = m.object->transform().position();
        if (m.falling) {
            if (auto* body = m.object->GetComponentInParent<engine::Rigidbody>()) m.velocity = body->velocity();
        } else if (m.seen && dt > 0.0f) {
            m.velocity = (now - m.position) / dt;
        }
        m.position = now;
        m.seen = true;
    }
    std::erase_if(lasers_, [](const Laser& l) { return !l.beam; });
    for (Laser& l : lasers_) {
        engine::Collider* c = l.beam->GetComponent<engine::Collider>();
        if (!c) continue;
        const Box box = WorldBox(*c);
        if (!l.seen) l.swept = box;
        l.swept.min = glm::min(l.swept.min, box.min);
        l.swept.max = glm::max(l.swept.max, box.max);
        l.seen = true;
    }
    std::erase_if(pickups_, [](const Pickup& p) { return !p.collectible || p.collectible->collected(); });
    for (Pickup& p : pickups_) p.position = p.collectible->transform().position();
}

}  // namespace game
