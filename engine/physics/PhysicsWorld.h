#pragma once
#include "engine/scene/World.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

namespace engine {

class Collider;
class Joint;
class Rigidbody;

// The physics of a World, on Bullet. Created on first use by the physics components
// (world.System<PhysicsWorld>()). After the fixed-step callbacks of every fixed step it
//   1. brings the simulation up to date with the scene (new, changed and code-moved components),
//   2. steps once by the fixed step (one sub-step, fixed solver iterations, no threads); between the
//      solve and the integration the velocities of each projecting chain are made consistent
//      with its joints, so the step moves the chain without opening them,
//   3. projects drifted joints back into place, root of each chain outwards,
//   4. judges joint breaks from each joint's reaction over the step (projection included),
//   5. writes body placements back to the transforms,
//   6. delivers joint-break, trigger and collision notices, ordered by the objects' creation
//      order, then removes the broken joints.
// The same scene stepped the same way gives bit-identical placements.
class PhysicsWorld : public WorldSystem {
public:
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void AfterFixedStep(float step) override;

    // Colliders on layers a and b stop (or start again) touching and overlapping each other.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    glm::vec3 gravity() const;
    int solverIterations() const;

    uint64_t stepCount() const;
    // True while the notices of a step are being delivered.
    bool deliveringNotices() const;

    // What is in the simulation right now; for tests and diagnostics.
    struct Counts {
        int bodies = 0;            // rigid bodies in the simulation
        int collisionObjects = 0;  // everything the collision world holds (bodies included)
        int constraints = 0;
        int manifolds = 0;  // pairs of collision objects whose shapes are close
    };
    Counts counts() const;

private:
    friend class Rigidbody;
    friend class Collider;
    friend class Joint;
    struct Impl;

    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Joint& joint);
    void Unregister(Joint& joint);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
