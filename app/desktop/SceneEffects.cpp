/*
 * Keeps short-lived visual effects beside the world and turns them into camera-facing quads.
 * Update ages the flashes and sparks, compares last frame's joints with the world to find breaks,
 * and records where each flame has been; Build then reads that state without changing it. Update
 * has to run first in a frame, because Build measures the age of trail points against the time it
 * stored.
 */
#include "app/desktop/SceneEffects.h"

#include "engine/physics/ConfigurableJoint.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace app {

namespace {

constexpr float kSparkLife = 0.7f;
constexpr float kFlashLife = 0.28f;
constexpr int kSparksPerBreak = 18;
constexpr double kTrailSeconds = 0.35;
constexpr float kFlameLength = 0.55f;  // metres at a thrust scale of 1

}  // namespace

// Uses the position and colour remembered from the last frame, as the joint itself is already
// gone.
void SceneEffects::Break(const Watched& w) {
    ++breaks_;
    flashes_.push_back({w.position, 0.0f, glm::vec4(1.0f, 0.95f, 0.8f, 1.0f)});
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), up(1.5f, 4.5f), life(0.6f, 1.0f);
    for (int i = 0; i < kSparksPerBreak; ++i) {
        const glm::vec3 v(unit(rng_) * 3.0f, up(rng_), unit(rng_) * 3.0f);
        // Every third spark, six of the eighteen, is pale yellow; the rest take the body's colour
        // brightened by a fifth.
        const glm::vec4 c = i % 3 == 0 ? glm::vec4(1.0f, 0.9f, 0.5f, 1.0f) : glm::vec4(glm::vec3(w.color) * 1.2f, 1.0f);
        // Lifetimes spread from 0.42 to 0.7 seconds and sizes from 0.16 to 0.24.
        sparks_.push_back({w.position, v, 0.0f, kSparkLife * life(rng_), 0.16f + 0.08f * std::abs(unit(rng_)), c});
    }
}

void SceneEffects::WatchJoints(const engine::World& world) {
    // A joint gone while its object stays is a break; both gone is a level torn down.
    for (const Watched& w : joints_)
        if (!w.joint && w.object && w.object->activeInHierarchy()) Break(w);
    // The list is rebuilt from the joints alive now, so a break is reported once and positions are
    // at most one update old.
    joints_.clear();
    for (engine::ConfigurableJoint* joint : world.FindObjectsOfType<engine::ConfigurableJoint>()) {
        engine::GameObject& o = joint->gameObject();
        const auto* mesh = o.GetComponent<engine::MeshRenderer>();
        if (!mesh || !joint->connectedBody) continue;  // only the drawn links of a chain
        joints_.push_back({joint, &o, o.transform().position(), mesh->sharedMaterial()->color});
    }
}

void SceneEffects::FollowFlames(const engine::World& world, double now) {
    std::erase_if(flames_, [](const Flame& f) { return !f.system; });
    for (engine::ParticleSystem* system : world.FindObjectsOfType<engine::ParticleSystem>()) {
        if (!system->looping || system->worldSpace) continue;
        auto it =
            std::find_if(flames_.begin(), flames_.end(), [&](const Flame& f) { return f.system.get() == system; });
        // push_back may move the vector's storage, so the iterator is taken again after it.
        if (it == flames_.end()) {
            flames_.push_back({});
            it = flames_.end() - 1;
            it->system = system;
        }
        const engine::Transform& t = system->transform();
        it->nozzle = t.position();
        it->direction = t.forward();
        it->power = t.lossyScale().x;
        it->burning = system->isEmitting() && system->gameObject().activeInHierarchy();
        // The newest point goes to the front and the oldest leave from the back. At power 1 a
        // point sits 0.33 metres beyond the nozzle. A flame that has stopped adds none, but its
        // old points still age away.
        if (it->burning)
            it->trail.push_front({it->nozzle + it->direction * (kFlameLength * it->power * 0.6f), it->power, now});
        while (!it->trail.empty() && now - it->trail.back().time > kTrailSeconds) it->trail.pop_back();
    }
}

void SceneEffects::Update(const engine::World& world, double now) {
    // A stall, a clock running backwards or the first call moves the sparks by between 0 and 0.1
    // seconds.
    const float dt = static_cast<float>(std::clamp(now - now_, 0.0, 0.1));
    now_ = now;
    for (Spark& s : sparks_) {
        s.age += dt;
        s.velocity.y -= 9.81f * dt;
        s.position += s.velocity * dt;
    }
    std::erase_if(sparks_, [](const Spark& s) { return s.age >= s.life; });
    for (Flash& f : flashes_) f.age += dt;
    std::erase_if(flashes_, [](const Flash& f) { return f.age >= kFlashLife; });
    // After the ageing above, so a new flash is first built at age 0.
    WatchJoints(world);
    FollowFlames(world, now);
}

void SceneEffects::Build(glm::vec3 right, glm::vec3 up, bool trails, std::vector<SpriteVertex>& discs,
                         std::vector<SpriteVertex>& flames) const {
    auto disc = [&](glm::vec3 p, float size, glm::vec4 c, float glow) {
        const glm::vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
        AppendQuad(discs, {p - r - u, c, {-1, -1}, glow}, {p + r - u, c, {1, -1}, glow}, {p + r + u, c, {1, 1}, glow},
                   {p - r + u, c, {-1, 1}, glow});
    };
    for (const Flash& f : flashes_) {
        // k runs from 0 to 1 over the life: the flash grows from 0.6 to 2.8 across while its alpha
        // falls from 0.9 to 0.
        const float k = f.age / kFlashLife;
        disc(f.position, 0.6f + 2.2f * k, glm::vec4(glm::vec3(f.color), (1.0f - k) * 0.9f), 1.2f);
    }
    for (const Spark& s : sparks_) {
        const float k = s.age / s.life;
        disc(s.position, s.size * (1.0f - 0.5f * k), glm::vec4(glm::vec3(s.color), 1.0f - k * k), 0.9f);
    }
    for (const Flame& f : flames_) {
        if (trails)
            for (const TrailPoint& p : f.trail) {
                const float k = static_cast<float>((now_ - p.time) / kTrailSeconds);
                disc(p.position, (0.18f + 0.2f * k) * p.power,
                     glm::vec4(1.0f, 0.55f + 0.3f * k, 0.25f + 0.5f * k, 0.35f * (1.0f - k)), 0.5f);
            }
        if (!f.burning || f.power <= 0.01f) continue;
        // A quad from the nozzle along the flame's direction, turned to face the camera.
        const glm::vec3 along = f.direction * (kFlameLength * f.power);
        // cross(right, up) is the view axis, so `side` is perpendicular to both the flame and the
        // view. For a flame pointing along the view the product vanishes and `right` stands in,
        // which keeps normalize off a zero vector.
        glm::vec3 side = glm::cross(f.direction, glm::cross(right, up));
        if (glm::length(side) < 1e-4f) side = right;
        // Half the width. It grows with the square root of the power while the length grows in
        // proportion: power 4 is four times as long but twice as wide.
        side = glm::normalize(side) * (0.11f * std::sqrt(f.power));
        const glm::vec4 c(1.0f, 0.5f, 0.12f, 1.0f);
        const glm::vec3 a = f.nozzle, b = f.nozzle + along;
        AppendQuad(flames, {a - side, c, {-1, 0}, 1.4f}, {a + side, c, {1, 0}, 1.4f}, {b + side, c, {1, 1}, 1.4f},
                   {b - side, c, {-1, 1}, 1.4f});
    }
}

}  // namespace app
