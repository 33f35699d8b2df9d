#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <cstdint>
#include <deque>
#include <vector>

namespace engine {

// A simple emitter (jetpack flames, pickup bursts): particles leave the object inside a cone
// around its forward axis, fly straight (plus gravity), and fade and shrink over their life.
// The simulation advances in Update on game time and draws on the world's random generator,
// so a seeded run replays the same particles; the front end only draws billboards(). Flight and
// ages are worked out when they are looked at, step by step as the frames went, so a run that
// never draws (headless) skips them. Which particles die in a frame is known without them: ages
// added up frame by frame from 0 never put a younger particle ahead of an older one, so while all
// share one lifetime they die oldest first, and the oldest one's age is all that is followed.
class ParticleSystem : public Component {
public:
    // Its designer fields, declared in ParticleSystem.cpp.
    static void DeclareFields(content::ComponentFields<ParticleSystem> fields);

    struct Particle {
        glm::vec3 position;  // in the simulation space (see worldSpace)
        glm::vec3 velocity;
        float age = 0.0f;  // as of step `flown`
        float lifetime = 1.0f;
        uint64_t flown = 0;  // steps applied to position, velocity and age
        float size = 1.0f;
        glm::vec4 color{1.0f};
    };
    struct Burst {
        float time = 0.0f;  // seconds into each cycle
        int count = 10;
    };
    struct Billboard {
        glm::vec3 position;  // world space
        float size;          // world units, edge of the square
        glm::vec4 color;
    };

    // ---- designer settings ----
    bool playOnAwake = true;  // plays whenever the object becomes active
    bool looping = true;
    float duration = 5.0f;       // one cycle; a non-looping system emits for one cycle only
    float emissionRate = 10.0f;  // particles per second while emitting
    std::vector<Burst> bursts;
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 0.2f;
    glm::vec4 startColor{1.0f};
    float endSizeScale = 1.0f;     // size at the end of life, as a share of startSize
    bool fadeOut = true;           // alpha falls to 0 over the life
    float coneAngle = 25.0f;       // degrees off the forward axis
    float shapeRadius = 0.0f;      // particles start within this distance of the emitter
    float gravityModifier = 0.0f;  // share of (0, -9.81, 0)
    // World-space particles stay where they were emitted as the emitter moves (trails); local
    // ones move, turn and scale with it (a flame on a scaled parent grows with the parent).
    bool worldSpace = false;
    int maxParticles = 1000;

    // ---- playback ----
    // Starts a fresh cycle; does nothing while already playing.
    void Play();
    // Stops emitting at once; existing particles live out their life unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    // Playing from Play() until Stop(), or until a finished non-looping cycle has no particles left.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // The live particles as world-space squares, in emission order.
    void billboards(std::vector<Billboard>& out) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Spawn(int count);
    void FireBursts(float from, float to);  // bursts with from <= time < to
    void Simulate(float dt);
    // Applies the steps not yet applied to each particle.
    void Fly() const;
    // A particle's age now: its own as of the steps it has had, plus the frames since.
    float AgeOf(const Particle& p) const {
        const size_t even = EvenSteps(p);
        return even > 0 && even <= evenAges_.size() ? evenAges_[even - 1] : AgeBySteps(p, even);
    }
    // How many steps a particle has seen if they are all its age is made of and all last evenDt_
    // (it has seen no step of its own before evenFrom_); 0 otherwise. Its age starts from 0, of
    // either sign, which the first sum of a frame time leaves no trace of.
    size_t EvenSteps(const Particle& p) const {
        const uint64_t end = stepBase_ + steps_.size();
        return p.age == 0.0f && p.flown >= evenFrom_ && p.flown < end ? static_cast<size_t>(end - p.flown) : 0;
    }
    // AgeOf the long way: evenAges_ grown to `even` steps (summed one by one as the frames are),
    // or the particle's own age plus each frame since.
    float AgeBySteps(const Particle& p, size_t even) const;

    // One frame's flight: every particle adds velocity += gravity * dt, then position += velocity * dt,
    // gravity turned into the emitter's space for local particles.
    struct Step {
        float dt;
        float gravityModifier;
        bool local;
        glm::quat rotation;     // the emitter's, for local particles
        glm::vec3 gravityStep;  // gravity * dt, worked out by Fly
    };
    static constexpr size_t kMaxPendingSteps = 256;  // past this, flight is applied at once

    // Oldest first: with one lifetime for all they also die first.
    mutable std::deque<Particle> particles_;
    // Not yet applied to every particle; the first is step number stepBase_. Steps no particle
    // needs any more are let go of together, once they are half of the list.
    mutable std::vector<Step> steps_;
    mutable uint64_t stepBase_ = 0;
    // Every step from number evenFrom_ on lasts evenDt_ (to the bit), so the age of a particle born
    // since then depends only on how many steps it has seen: evenAges_[n - 1] after n of them.
    uint64_t evenFrom_ = 0;
    float evenDt_ = 0.0f;  // never a step's: a frame of no time is not simulated
    mutable std::vector<float> evenAges_;
    float oldestAge_ = 0.0f;      // AgeOf(particles_.front())
    bool oneLifetime_ = true;     // every particle has the oldest one's lifetime
    float spreadAngle_ = -1.0f, spread_ = 0.0f;  // the cone's tangent, for the angle it was worked out for
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;  // fractional particles owed by the rate
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine
