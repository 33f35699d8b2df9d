/*
 * Each Update first ages the living particles through Simulate, then turns the rate and bursts
 * into Spawn calls, so a new particle gets its first step in the next frame. Simulate queues a
 * Step and removes the dead; Fly later applies the queue to positions, velocities and ages. Steps
 * have running numbers: stepBase_ is that of steps_[0], and flown is the next one a particle
 * needs. stepBase_ must not pass the flown of a living particle, as the unsigned difference is
 * used as an index.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/content/ComponentFields.h"
#include "engine/core/FloatBits.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

namespace {
const glm::vec3 kGravity(0.0f, -9.81f, 0.0f);
}

void ParticleSystem::Play() {
    // A one-shot that has stopped emitting still counts as playing while particles live, so it
    // cannot be restarted until they are gone.
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
    // Step numbers go on from where they were, so evenFrom_ stays comparable with the flown of
    // later particles.
    stepBase_ += steps_.size();
    steps_.clear();
}

// These particles age even when nothing is playing, because Update simulates before it tests
// emitting_.
void ParticleSystem::Emit(int count) { Spawn(count); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() {
    float dt = world().deltaTime();
    Simulate(dt);
    if (!emitting_) {
        if (playing_ && particles_.empty()) playing_ = false;  // a finished one-shot cycle
        return;
    }
    float cycle = duration > 0.0f ? duration : 0.0f;
    float from = time_;
    float to = time_ + dt;
    float emitting = dt;
    if (to >= cycle) {
        // With a duration of zero or less a looping system takes the one-shot branch too, or the
        // subtraction below would never end.
        if (looping && cycle > 0.0f) {
            // Whole cycles may pass in one long frame; each one fires its bursts.
            FireBursts(from, cycle);
            // With a cycle of 5, a time of 4.5 and a frame of 6, bursts fire for 4.5 to 5, then 0
            // to 5, then 0 to 0.5, and the time becomes 0.5.
            to -= cycle;
            while (to >= cycle) {
                FireBursts(0.0f, cycle);
                to -= cycle;
            }
            FireBursts(0.0f, to);
        } else {
            FireBursts(from, cycle + 1e-6f);  // a burst placed at the very end still fires
            // The rate counts only up to the end of the cycle: from 4.9 of 5, a frame of 0.5 emits
            // for 0.1 seconds.
            emitting = std::max(0.0f, cycle - from);
            emitting_ = false;
        }
    } else {
        FireBursts(from, to);
    }
    time_ = emitting_ ? to : cycle;
    // At 10 per second and frames of 0.016 each adds 0.16; the seventh reaches 1.12, emits one and
    // keeps 0.12. Particles refused by maxParticles are not owed later.
    emitDebt_ += std::max(0.0f, emissionRate) * emitting;
    int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    if (due > 0) Spawn(due);
}

void ParticleSystem::FireBursts(float from, float to) {
    for (const Burst& b : bursts)
        if (b.time >= from && b.time < to) Spawn(b.count);
}

void ParticleSystem::Simulate(float dt) {
    if (particles_.empty() || dt <= 0.0f) return;
    if (!bits::Same(dt, evenDt_)) {
        // The new run starts at the number of the step about to be queued.
        evenFrom_ = stepBase_ + steps_.size();
        evenDt_ = dt;
        evenAges_.clear();
    }
    // Gravity, space and rotation are recorded per frame, so a late Fly gives the same flight as
    // an immediate one.
    steps_.push_back({dt, gravityModifier, !worldSpace, worldSpace ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : transform().rotation(), {}});
    // A frame time that is not a number leaves the ages of the particles it reaches out of
    // order with the younger ones: each particle is looked at while one of them lives (the
    // oldest does then).
    if (std::isnan(dt)) oneLifetime_ = false;
    if (oneLifetime_) {
        oldestAge_ += dt;
        while (!particles_.empty() && oldestAge_ >= particles_.front().lifetime) {
            particles_.pop_front();
            // The step is already queued, so this age includes the current frame.
            if (!particles_.empty()) oldestAge_ = AgeOf(particles_.front());
        }
    } else {
        // With mixed lifetimes a younger particle may die first, so all are checked, until the
        // survivors share one lifetime again.
        std::erase_if(particles_, [&](const Particle& p) { return AgeOf(p) >= p.lifetime; });
        if (!particles_.empty()) {
            const float lifetime = particles_.front().lifetime;
            oldestAge_ = AgeOf(particles_.front());
            oneLifetime_ = !std::isnan(oldestAge_) && std::all_of(particles_.begin(), particles_.end(),
                                                                  [&](const Particle& p) { return p.lifetime == lifetime; });
        }
    }
    // Steps before the oldest particle's next one are no one's any more.
    const uint64_t end = stepBase_ + steps_.size();
    const uint64_t oldest = particles_.empty() ? end : particles_.front().flown;
    // Waiting for half the list keeps the cost of shifting low: of 10 steps, 4 unused ones stay
    // but 5 are erased.
    if (const size_t unused = oldest - stepBase_; 2 * unused >= steps_.size()) {
        steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(unused));
        stepBase_ = oldest;
    }
    if (end - oldest > kMaxPendingSteps) Fly();
}

void ParticleSystem::Fly() const {
    for (Step& s : steps_) {
        glm::vec3 gravity = kGravity * s.gravityModifier;
        // World down is turned into the emitter's axes, in which local particles are kept.
        if (s.local) gravity = glm::inverse(s.rotation) * gravity;
        s.gravityStep = gravity * s.dt;
    }
    const uint64_t end = stepBase_ + steps_.size();
    for (Particle& p : particles_) {
        for (uint64_t i = p.flown; i < end; ++i) {
            const Step& s = steps_[i - stepBase_];
            p.velocity += s.gravityStep;
            p.position += p.velocity * s.dt;
            p.age += s.dt;
        }
        p.flown = end;
    }
    steps_.clear();
    stepBase_ = end;
}

float ParticleSystem::AgeBySteps(const Particle& p, size_t even) const {
    if (even > 0) {
        while (evenAges_.size() < even) evenAges_.push_back((evenAges_.empty() ? 0.0f : evenAges_.back()) + evenDt_);
        return evenAges_[even - 1];
    }
    float age = p.age;
    for (auto s = steps_.begin() + static_cast<std::ptrdiff_t>(p.flown - stepBase_); s != steps_.end(); ++s) age += s->dt;
    return age;
}

void ParticleSystem::Spawn(int count) {
    // With 990 of 1000 alive, a request for 30 makes 10. A full system returns before drawing
    // random numbers.
    count = std::min(count, maxParticles - particleCount());
    if (count <= 0) return;
    Random& rng = world().random();
    if (coneAngle != spreadAngle_) {
        spreadAngle_ = coneAngle;
        // The tangent grows without bound towards 90 degrees, hence the limit of 89.
        spread_ = std::tan(glm::radians(std::clamp(coneAngle, 0.0f, 89.0f)));
    }
    const float spread = spread_;
    const uint64_t now = stepBase_ + steps_.size();
    // Kept above zero because billboards divides by it.
    const float lifetime = startLifetime > 0.0f ? startLifetime : 1e-3f;
    if (particles_.empty()) {
        oldestAge_ = 0.0f;
        oneLifetime_ = true;
    } else if (lifetime != particles_.front().lifetime) {
        // Comparing with the oldest is enough: while the flag is true, all the others match it.
        oneLifetime_ = false;
    }
    // Where the emitter stands, for world-space particles: it does not move while they are made.
    glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 origin(0.0f);
    if (worldSpace) {
        r = transform().rotation();
        origin = transform().position();
    }
    for (int i = 0; i < count; ++i) {
        glm::vec3 dir(0.0f, 0.0f, 1.0f);
        // The direction is drawn before the offset, and a zero spread or radius skips its draw, so
        // these settings and this order affect a seeded replay.
        if (spread > 0.0f)
            dir = glm::normalize(dir + rng.InsideUnitSphere() * glm::vec3(spread, spread, 0.0f) +
                                 glm::vec3(0.0f, 0.0f, 1e-6f));
        glm::vec3 offset = shapeRadius > 0.0f ? rng.InsideUnitSphere() * shapeRadius : glm::vec3(0.0f);
        Particle& p = particles_.emplace_back();
        if (worldSpace) {
            p.position = origin + r * offset;
            p.velocity = r * dir * startSpeed;
        } else {
            p.position = offset;
            p.velocity = dir * startSpeed;
        }
        p.lifetime = lifetime;
        p.size = startSize;
        p.color = startColor;
        // Steps already queued, this frame's included, are not applied to the new particle.
        p.flown = now;
    }
}

void ParticleSystem::billboards(std::vector<Billboard>& out) const {
    // Positions and ages may lag by many frames until this call.
    Fly();
    out.clear();
    out.reserve(particles_.size());
    glm::vec3 scale = transform().lossyScale();
    float sizeScale = worldSpace ? 1.0f : std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    for (const Particle& p : particles_) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Billboard b;
        b.position = worldSpace ? p.position : transform().TransformPoint(p.position);
        // Runs linearly from full size to endSizeScale: with 0.5, a particle halfway through its
        // life has 0.75 of its size.
        b.size = p.size * (1.0f + (endSizeScale - 1.0f) * t) * sizeScale;
        b.color = p.color;
        if (fadeOut) b.color.a *= 1.0f - t;
        out.push_back(b);
    }
}

void ParticleSystem::DeclareFields(content::ComponentFields<ParticleSystem> fields) {
    fields.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("worldSpace", &ParticleSystem::worldSpace);
}

}  // namespace engine
